# The content readers: documents, tag selection, the circuit list merge. Seeds
# are small files like the demo site's (fuzz/seeds/content_xml, site/demo/ui):
#   build/fuzz/fuzz/content_xml_fuzz -dict=fuzz/content_xml.dict -max_total_time=60 \
#     build/fuzz/corpus fuzz/seeds/content_xml site/demo/ui
vestige_fuzz(content_xml_fuzz vestige_content)
