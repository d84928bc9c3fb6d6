#!/usr/bin/env bash
# Records the six expressions of templates/FaceRig.json with the pose editor's expression mode,
# each started from Normal, and draws each into OUT_DIR (default: a temporary folder):
#   tools/author_face_expressions.sh [OUT_DIR]    (after scripts/build release game)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-$(mktemp -d)}
mkdir -p "$out"
game=build/release/game
run() {
  local name=$1
  shift
  "$game" --edit-pose templates/FaceRig.json --edit-expression "$name" "$@" --screenshot "$out/$name.png" >/dev/null
}
# The same part on both sides: SUFFIX KIND LEFT RIGHT.
both() { echo "--set Left$1:$2=$3 --set Right$1:$2=$4"; }
run Normal $(both Brow position 0,0,0 0,0,0) $(both Brow rotation 0,0,0 0,0,0) \
  $(both Eye position 0,0,0 0,0,0) $(both Eye scale 1,1,1 1,1,1) \
  $(both Eye_Ball rotation 0,0,0 0,0,0) $(both Eye_UpperLid rotation -44,0,0 -44,0,0) $(both Eye_LowerLid rotation 46,0,0 46,0,0) \
  --set Mouth:blend=MouthSmile,0 --set Mouth:blend=MouthOpen,0 --set Mouth:blend=MouthFrown,0 --set Mouth:blend=MouthWavy,0 --set Mouth:blend=MouthGrit,0
run Shocked --from-expression Normal $(both Brow position 0,0.06,0 0,0.06,0) $(both Brow rotation 0,0,-8 0,0,8) \
  $(both Eye scale 1.2,1.2,1.2 1.2,1.2,1.2) $(both Eye_UpperLid rotation -64,0,0 -64,0,0) $(both Eye_LowerLid rotation 64,0,0 64,0,0) \
  --set Mouth:blend=MouthOpen,100
run Sad --from-expression Normal $(both Brow position 0,-0.01,0 0,-0.01,0) $(both Brow rotation 0,0,18 0,0,-18) \
  $(both Eye_Ball rotation 14,0,0 14,0,0) $(both Eye_UpperLid rotation -26,0,14 -26,0,-14) \
  --set Mouth:blend=MouthFrown,100
run Angry --from-expression Normal $(both Brow position 0.01,-0.035,0 -0.01,-0.035,0) $(both Brow rotation 0,0,-22 0,0,22) \
  $(both Eye_UpperLid rotation -26,0,-16 -26,0,16) \
  --set Mouth:blend=MouthGrit,100
run Smile --from-expression Normal $(both Brow position 0,0.03,0 0,0.03,0) $(both Brow rotation 0,0,-6 0,0,6) \
  $(both Eye scale 1.08,0.85,1 1.08,0.85,1) $(both Eye_UpperLid rotation -40,0,0 -40,0,0) $(both Eye_LowerLid rotation 16,0,0 16,0,0) \
  --set Mouth:blend=MouthSmile,100
run Dameged --from-expression Normal $(both Brow position 0,-0.005,0 0,-0.005,0) $(both Brow rotation 0,0,24 0,0,-24) \
  $(both Eye scale 1,0.8,1 1,0.8,1) $(both Eye_Ball rotation 6,16,0 6,-16,0) $(both Eye_UpperLid rotation -30,0,0 -30,0,0) $(both Eye_LowerLid rotation 34,0,0 34,0,0) \
  --set Mouth:blend=MouthWavy,100
echo "expressions recorded; pictures in $out"
