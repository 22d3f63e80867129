# The content readers: documents, tag selection, the circuit list merge.
vestige_fuzz(content_xml_fuzz vestige_content)
