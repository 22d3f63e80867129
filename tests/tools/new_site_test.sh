#!/bin/sh
# `vestige new` writes a site that passes `vestige check --werror` and plays its
# whole QA tour headless with no warning and no error; a folder that holds
# something is refused with one line and a non-zero exit. Everything goes in a
# temporary folder, removed at the end whatever happens.
#   new_site_test.sh VESTIGE AUTHORING_TOUR
vestige=$1
authoring_tour=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$vestige" new "$work/site" > "$work/new.out" 2>&1 || { cat "$work/new.out"; fail "vestige new exited $?"; }
for f in scenes/SCENE_ACCUEIL.scene.xml scenes/SCENE_PLAN.scene.xml scenes/Pano360.scene.xml plan.xml \
         MapData.xml POI1/Pano.xml POI1/pictos.xml POI2/Pano.xml POI2/pictos.xml poi_1 poi_2 pictoprefabs \
         image/image_1 image/diapo_1 image/diapo_2 ui/map/plan_1.jpg ui/map/plan_2.jpg tours/visit.tour; do
  [ -s "$work/site/$f" ] || fail "vestige new wrote no $f"
done

# The new site passes the content checker with no warning.
"$vestige" check --werror "$work/site" > "$work/check.out" 2>&1 || { cat "$work/check.out"; fail "vestige check found faults in the new site"; }

"$vestige" tour --content "$work/site" --data-dir "$work/data" "$work/site/tours/visit.tour" \
  > "$work/tour.out" 2>&1 || { cat "$work/tour.out"; fail "the new site's tour failed"; }
grep -q "map: the site's geography is $work/site/MapData.xml" "$work/tour.out" \
  || { cat "$work/tour.out"; fail "the map did not take the site's own MapData.xml"; }

# The tour that takes the authors' guide's pictures plays on it too (headless,
# without its screenshots), so the guide's pictures can always be taken again.
"$vestige" tour --content "$work/site" --data-dir "$work/data2" "$authoring_tour" \
  > "$work/authoring.out" 2>&1 || { cat "$work/authoring.out"; fail "docs/authoring.tour failed on the new site"; }

# A folder that is not empty is refused, and left as it was.
"$vestige" new "$work/site" > "$work/again.out" 2>&1 && fail "vestige new wrote into a folder that is not empty"
[ "$(grep -c . "$work/again.out")" -eq 1 ] || { cat "$work/again.out"; fail "the refusal is not one line"; }
grep -q "exists and is not an empty folder" "$work/again.out" || { cat "$work/again.out"; fail "unclear refusal"; }
echo "vestige new: the site plays its tour cleanly; a folder in use is refused"
