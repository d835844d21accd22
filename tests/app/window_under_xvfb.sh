#!/usr/bin/env bash
# The real window under Xvfb against the real local service:
#   window_under_xvfb.sh VANTOREL SERVICE CLOSE_WINDOW CLIP_SERVER ARTEFACT_FOLDER FACE_PHOTO
# With the service running: the caption is marked as verified; a picture
# chosen through the dialog is registered with a two-line user information
# (stored with its CR LF), then searched, and the screenshots show the green
# lights, the match and the face token cut at its label's edge; a sideways
# phone photo with its EXIF orientation is shown upright and found. On the
# 人脸库 page the person's group, information and face thumbnail show; the
# information is changed and read back, the face deleted after the question,
# a bad group id shows the error area, and the group is deleted. A refused
# registration shows its error area, a click into its message box leaves
# the register button drawn on top, and correcting the user id hides the
# area. A group photo is registered and the registered face is framed on
# it. A group added on the 人脸库 page is offered by the search page's
# group choice. On the 多人识别 page the faces of the whole sample photo
# are framed and listed. On the 人脸比对 page the photo and its mirror image are
# compared: both shown, a green light and the score. On the 摄像头 page a
# clip of the whole sample photo, served over RTSP by CLIP_SERVER, plays with
# its faces framed, 识别 names the registered one, and a server that goes
# away is told on the page. The service restarted on the same port with a fresh data folder: the
# open window registers again (it fetches a new token by itself). With the
# service stopped: the caption is marked as failed, the message box appears,
# tied to no window, and the search page and standard error say that nobody
# listens; with a plain-HTTP server on the port they say that it is not the
# face service. Both windows carry their caption in WM_NAME as UTF8_STRING. The picture is made
# here from FACE_PHOTO, the first sample photo: the part around its
# right-hand face, so that one face is clearly the largest.
# Screenshots stay in ARTEFACT_FOLDER.
set -euo pipefail
VANTOREL=$1 SERVICE=$2 CLOSE_WINDOW=$3 CLIP_SERVER=$4 ARTEFACTS=$5 FACE_PHOTO=$6
# shellcheck source=../support/window_session.sh
source "$(dirname "$0")/../support/window_session.sh"

start_session "$ARTEFACTS"
rm -f "$ARTEFACTS"/*.png
[ -f "$FACE_PHOTO" ] || fail "no photo $FACE_PHOTO; scripts/fetch-face-models.sh fetches the sample photos"
convert "$FACE_PHOTO" -crop 780x585+1140+28 +repage -resize 640x480 -quality 90 "$HOME/Desktop/face.jpg"
# The same photo as a phone held sideways stores it: the pixels a quarter
# turn anticlockwise, and an EXIF orientation (6) that turns them back.
convert "$HOME/Desktop/face.jpg" -rotate 270 -quality 90 "$SESSION_WORK/turned.jpg"
{
  printf '\xff\xd8\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08'
  printf '\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00'
  tail -c +3 "$SESSION_WORK/turned.jpg"
} >"$HOME/Desktop/sideways.jpg"
[ "$(identify -format '%[orientation]' "$HOME/Desktop/sideways.jpg")" = RightTop ] || fail "sideways photo has no EXIF orientation"

# How many pure-red text pixels lie in a rectangle of a screenshot: x y width height.
red_pixels() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -fx 'r>0.8 && g<0.3 && b<0.3' -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Takes a screenshot of window $1 into $2; true once the registration's error
# code box (错误代码框5, which covers the status light) shows a code.
registration_refused() {
  import -window "$1" "$2" && [ "$(red_pixels "$2" 133 299 100 20)" -gt 20 ]
}

# The old title property holds the caption as UTF-8 text, typed as such.
expect_wm_name() {  # window caption
  local property
  property=$(xprop -id "$1" WM_NAME)
  [ "$property" = "WM_NAME(UTF8_STRING) = \"$2\"" ] || fail "title property: $property"
}

# Closes the main window as a user would and checks the program's exit status.
close_program() {  # window pid
  "$CLOSE_WINDOW" "$1"
  local status=0
  wait "$2" || status=$?
  [ "$status" -eq 0 ] || fail "vantorel ended with status $status"
}

start_program() {  # log name
  "$VANTOREL" >"$SESSION_WORK/$1.log" 2>&1 &
  APP_PID=$!
  SESSION_PIDS+=($APP_PID)
}

# Registers the desktop file $1 as user $2 on page 2 of $WINDOW, which is
# shown; the screenshot $3 shows the green light.
register_on_page_2() {
  # shellcheck disable=SC2086  # the control places are "x y" pairs
  {
    click "$WINDOW" $OPEN_REGISTER_PICTURE
    choose_desktop_file "$1"
    click "$WINDOW" $USER_ID_BOX
    xdotool key --clearmodifiers ctrl+a
    xdotool type --clearmodifiers --delay 5 "$2"
    click "$WINDOW" $REGISTER
    wait_until 30 light_settled "$WINDOW" "$3" $REGISTER_LIGHT || fail "registering $1 did not end"
    [ "$(pixel "$3" $REGISTER_LIGHT)" = "0,255,0" ] || fail "registering $1: the light is $(pixel "$3" $REGISTER_LIGHT)"
  }
}

# --- with the service ---
start_service "$SERVICE"
start_program vantorel
wait_until 20 window_shown vantorel "*---服务器验证*" || fail "no marked main window"
WINDOW=$(find_window vantorel "*---服务器验证*")
CAPTION=$(caption_of "$WINDOW")
[[ $CAPTION == "Vantorel By：Quenmarsh---服务器验证成功" ]] || fail "caption after start: $CAPTION"
read -r WIDTH HEIGHT < <(xwininfo -id "$WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
[ "$WIDTH x $HEIGHT" = "495 x 472" ] || fail "window size $WIDTH x $HEIGHT"
expect_wm_name "$WINDOW" "$CAPTION"
import -window "$WINDOW" "$ARTEFACTS/1-started.png"

# Page 2: choose the picture, type a user id and information, register.
# shellcheck disable=SC2086  # the control places are "x y" pairs
{
  click "$WINDOW" $TAB_LIBRARY
  click "$WINDOW" $OPEN_REGISTER_PICTURE
  choose_desktop_file face.jpg
  click "$WINDOW" $USER_ID_BOX
  xdotool type --clearmodifiers --delay 5 "user_1"
  click "$WINDOW" $USER_INFO_BOX
  # xdotool lends each Chinese character a spare key for a moment; the pause
  # lets the window read the key before the loan ends, also on a busy machine.
  xdotool type --clearmodifiers --delay 100 "前台"
  xdotool key --clearmodifiers Return
  xdotool type --clearmodifiers --delay 100 "张三"
  click "$WINDOW" $REGISTER
  SHOT=$ARTEFACTS/2-registered.png
  wait_until 30 light_settled "$WINDOW" "$SHOT" $REGISTER_LIGHT || fail "the registration did not end"
  [ "$(pixel "$SHOT" $REGISTER_LIGHT)" = "0,255,0" ] || fail "registration light is $(pixel "$SHOT" $REGISTER_LIGHT), not green"
}
# The face token label (透明标签61) holds a 32-letter token instead of "-",
# wider than the label: none of it is drawn past the label's right edge.
[ "$(red_pixels "$SHOT" 302 343 178 32)" -gt 60 ] || fail "no face token shown"
[ "$(red_pixels "$SHOT" 481 343 14 32)" -eq 0 ] || fail "the face token runs past its label"
# The line break typed into the user information went out as CR LF.
INFO=$(sqlite3 "$XDG_DATA_HOME/vantorel/faces.db" "SELECT hex(info) FROM users WHERE name = 'user_1'")
EXPECTED=$(printf '前台\r\n张三' | od -An -tx1 | tr -d ' \n' | tr a-f A-F)
[ "$INFO" = "$EXPECTED" ] || fail "user information stored as $INFO, not $EXPECTED"

# A refused registration (a blank in the user id) opens the error area, which
# lies under the register button; clicking into its message box (错误信息框5)
# must not paint over the button.
# shellcheck disable=SC2086
{
  click "$WINDOW" $OPEN_REGISTER_PICTURE
  choose_desktop_file face.jpg
  click "$WINDOW" $USER_ID_BOX
  xdotool key --clearmodifiers End
  xdotool type --clearmodifiers --delay 5 " x"
  click "$WINDOW" $REGISTER
  REFUSED=$ARTEFACTS/3-refused.png
  wait_until 30 registration_refused "$WINDOW" "$REFUSED" || fail "the registration was not refused"
}
click "$WINDOW" 160 378
sleep 0.5
CLICKED=$ARTEFACTS/4-error-box-clicked.png
import -window "$WINDOW" "$CLICKED"
[ "$(pixel "$CLICKED" 290 400)" != "255,255,255" ] || fail "the register button is painted over"
# The button's rectangle (284,385 142x45) looks as before the click.
DIFFERENT=$(compare -metric AE -extract 142x45+284+385 "$REFUSED" "$CLICKED" null: 2>&1 || true)
[ "$DIFFERENT" = "0" ] || fail "$DIFFERENT pixels of the register button changed after the click"

# Correcting the user id hides the error area at once, so that nothing is
# registered with inputs hidden under an old error.
# shellcheck disable=SC2086
click "$WINDOW" $USER_ID_BOX
xdotool key --clearmodifiers End BackSpace BackSpace
sleep 0.5
SHOT=$ARTEFACTS/4b-error-hidden-after-typing.png
import -window "$WINDOW" "$SHOT"
[ "$(red_pixels "$SHOT" 133 299 100 20)" -le 20 ] || fail "the error area still shows after the user id changed"

# A group photo: the registered face is framed on the picture beside the result.
convert "$FACE_PHOTO" -resize 640x480 -quality 90 "$HOME/Desktop/group.jpg"
SHOT=$ARTEFACTS/4c-group-photo-registered.png
register_on_page_2 group.jpg group_1 "$SHOT"
# shellcheck disable=SC2086
[ "$(red_pixels "$SHOT" $REGISTERED_PICTURE)" -gt 40 ] || fail "no frame on the registered picture"

# Page 1: search all groups with the same picture.
SHOT=$ARTEFACTS/5-searched.png
search_with "$WINDOW" face.jpg "$SHOT"
# shellcheck disable=SC2086
[ "$(pixel "$SHOT" $SEARCH_LIGHT)" = "0,255,0" ] || fail "search light is not green"
# The group, user and score labels (透明标签50, 51, 47) show the match, not "-".
for label in "120 318" "120 344" "120 394"; do
  read -r x y <<<"$label"
  [ "$(red_pixels "$SHOT" "$x" "$y" 296 32)" -gt 40 ] || fail "result label at $x,$y shows no match"
done

# The sideways photo shows upright in the picture box, as the first did, and
# finds the same person.
SIDEWAYS_SHOT=$ARTEFACTS/5b-searched-sideways.png
search_with "$WINDOW" sideways.jpg "$SIDEWAYS_SHOT"
# shellcheck disable=SC2086
[ "$(pixel "$SIDEWAYS_SHOT" $SEARCH_LIGHT)" = "0,255,0" ] || fail "search with the sideways photo: light is not green"
[ "$(red_pixels "$SIDEWAYS_SHOT" 120 318 296 32)" -gt 40 ] || fail "the sideways photo found nobody"
convert "$SHOT" -crop $PICTURE_BOX +repage "$SESSION_WORK/upright-box.png"
convert "$SIDEWAYS_SHOT" -crop $PICTURE_BOX +repage "$SESSION_WORK/sideways-box.png"
DETAIL=$(convert "$SESSION_WORK/upright-box.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)
awk -v d="$DETAIL" 'BEGIN { exit !(d > 0.05) }' || fail "the picture box shows no picture"
# compare prints "absolute (normalised)" and exits with 1 when the pictures differ at all.
DIFFERENCE=$(compare -metric RMSE "$SESSION_WORK/upright-box.png" "$SESSION_WORK/sideways-box.png" null: 2>&1 || true)
DIFFERENCE=${DIFFERENCE#*(}
DIFFERENCE=${DIFFERENCE%)}
awk -v d="$DIFFERENCE" 'BEGIN { exit !(d < 0.05) }' || fail "the sideways photo is shown unlike the upright one ($DIFFERENCE)"

# --- The 人脸库 page: the person registered above, changed and removed ---
# How many dark text pixels lie in a rectangle of a screenshot: x y width height.
dark_pixels() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -fx 'r<0.3 && g<0.3 && b<0.3' -format '%[fx:int(mean*w*h+0.5)]' info:
}
thumbnail_detail() {
  convert "$1" -crop $THUMBNAIL_BOX +repage -colorspace Gray -format '%[fx:standard_deviation]' info:
}
expect_light() {  # screenshot colour what
  # shellcheck disable=SC2086
  [ "$(pixel "$1" $LIBRARY_LIGHT)" = "$2" ] || fail "$3: the library light is $(pixel "$1" $LIBRARY_LIGHT)"
}
GROUP_ROWS="10 49 114 322"  # inside the group list

SHOT=$ARTEFACTS/6-library-groups.png
# shellcheck disable=SC2086
after_library_request "$WINDOW" group/getlist "$SHOT" click "$WINDOW" $TAB_FACE_LIBRARY
expect_light "$SHOT" 0,255,0 "listing the groups"
# shellcheck disable=SC2086
[ "$(dark_pixels "$SHOT" $GROUP_ROWS)" -gt 10 ] || fail "the group list is empty"

# shellcheck disable=SC2086
after_library_request "$WINDOW" group/getusers "$SESSION_WORK/users.png" click "$WINDOW" $FIRST_GROUP
SHOT=$ARTEFACTS/7-library-user.png
# shellcheck disable=SC2086
after_library_request "$WINDOW" face/getlist "$SHOT" click "$WINDOW" $FIRST_USER
expect_light "$SHOT" 0,255,0 "showing the user"
awk -v d="$(thumbnail_detail "$SHOT")" 'BEGIN { exit !(d > 0.05) }' || fail "no face thumbnail shown"

# shellcheck disable=SC2086
click "$WINDOW" $INFO_BOX
xdotool key --clearmodifiers ctrl+a
xdotool type --clearmodifiers --delay 100 "财务 李四"
SHOT=$ARTEFACTS/8-info-changed.png
# shellcheck disable=SC2086
after_library_request "$WINDOW" user/update "$SHOT" click "$WINDOW" $UPDATE_INFO
expect_light "$SHOT" 0,255,0 "changing the information"
# Read back from the service: choose the group again, then the user.
# shellcheck disable=SC2086
after_library_request "$WINDOW" group/getusers "$SESSION_WORK/users.png" click "$WINDOW" $FIRST_GROUP
# shellcheck disable=SC2086
after_library_request "$WINDOW" face/getlist "$ARTEFACTS/9-info-read-back.png" click "$WINDOW" $FIRST_USER

delete_face_after_question() {
  # shellcheck disable=SC2086
  click "$WINDOW" $DELETE_FACE
  confirm_question "$ARTEFACTS/10-delete-face-question.png"
}
SHOT=$ARTEFACTS/11-face-deleted.png
after_library_request "$WINDOW" face/getlist "$SHOT" delete_face_after_question
expect_light "$SHOT" 0,255,0 "deleting the face"
awk -v d="$(thumbnail_detail "$SHOT")" 'BEGIN { exit !(d < 0.01) }' || fail "a thumbnail is still shown"

# shellcheck disable=SC2086
click "$WINDOW" $NEW_GROUP_BOX
xdotool type --clearmodifiers --delay 5 "bad id!"
SHOT=$ARTEFACTS/12-library-error.png
# shellcheck disable=SC2086
after_library_request "$WINDOW" group/add "$SHOT" click "$WINDOW" $ADD_GROUP
expect_light "$SHOT" 255,0,0 "adding a group of a bad id"
# shellcheck disable=SC2086
[ "$(red_pixels "$SHOT" $LIBRARY_ERROR_CODE)" -gt 10 ] || fail "no error code shown"

# shellcheck disable=SC2086
after_library_request "$WINDOW" group/getusers "$SESSION_WORK/users.png" click "$WINDOW" $FIRST_GROUP
delete_group_after_question() {
  # shellcheck disable=SC2086
  click "$WINDOW" $DELETE_GROUP
  confirm_question
}
SHOT=$ARTEFACTS/13-group-deleted.png
after_library_request "$WINDOW" group/getlist "$SHOT" delete_group_after_question
expect_light "$SHOT" 0,255,0 "deleting the group"
# shellcheck disable=SC2086
[ "$(dark_pixels "$SHOT" $GROUP_ROWS)" -eq 0 ] || fail "the deleted group is still listed"

# A group added here is offered by the search page's choice once that page
# is shown, after "全部" and the fixed groups.
# shellcheck disable=SC2086
click "$WINDOW" $NEW_GROUP_BOX
xdotool key --clearmodifiers ctrl+a
xdotool type --clearmodifiers --delay 5 "staff"
# shellcheck disable=SC2086
after_library_request "$WINDOW" group/getlist "$SESSION_WORK/group-added.png" click "$WINDOW" $ADD_GROUP
BEFORE=$(requests_logged group/getlist)
# shellcheck disable=SC2086
click "$WINDOW" $TAB_SEARCH
wait_until 30 more_logged group/getlist "$BEFORE" || fail "showing the search page did not list the groups"
# shellcheck disable=SC2086
click "$WINDOW" $SEARCH_GROUP_CHOICE
sleep 0.5
SHOT=$ARTEFACTS/13b-search-groups-offered.png
import -window root "$SHOT"
xdotool key --clearmodifiers Escape
# The opened list (screen places) has a fifth row, below 明星, with text on
# the list's white, where the page's grey would show past four rows.
[ "$(pixel "$SHOT" 445 220)" = "255,255,255" ] || fail "the search page's group choice has no fifth row"
[ "$(dark_pixels "$SHOT" 388 213 30 14)" -gt 10 ] || fail "the search page's group choice shows no added group"

# --- The 多人识别 page: every face of the whole sample photo framed ---
convert "$FACE_PHOTO" -resize 1280x -quality 90 "$HOME/Desktop/everyone.jpg"
# shellcheck disable=SC2086
{
  click "$WINDOW" $TAB_LIBRARY
  register_on_page_2 face.jpg user_3 "$SESSION_WORK/registered-for-every-face.png"
  click "$WINDOW" $TAB_MULTI_FACE
  click "$WINDOW" $OPEN_MULTI_FACE_PICTURE
  choose_desktop_file everyone.jpg
  click "$WINDOW" $START_MULTI_FACE
  SHOT=$ARTEFACTS/13c-every-face.png
  wait_until 60 light_settled "$WINDOW" "$SHOT" $MULTI_FACE_LIGHT || fail "the search of every face did not end"
  [ "$(pixel "$SHOT" $MULTI_FACE_LIGHT)" = "0,255,0" ] || fail "every-face light is $(pixel "$SHOT" $MULTI_FACE_LIGHT), not green"
}
# Frames in pure red (未知) and green (the face registered) on the picture,
# and a list row.
FRAMED=$(convert "$SHOT" -crop 318x238+10+32 +repage \
  -fx '(r>0.9 && g<0.1 && b<0.1) || (g>0.9 && r<0.1 && b<0.1)' -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$FRAMED" -gt 100 ] || fail "no face framed ($FRAMED pixels)"
[ "$(dark_pixels "$SHOT" 12 295 300 16)" -gt 10 ] || fail "no face listed"

# --- The 人脸比对 page: the photo and its mirror image are one person ---
convert "$HOME/Desktop/face.jpg" -flop -quality 90 "$HOME/Desktop/face-mirrored.jpg"
# shellcheck disable=SC2086
{
  click "$WINDOW" $TAB_COMPARE
  click "$WINDOW" $OPEN_FIRST_COMPARE_PICTURE
  choose_desktop_file face.jpg
  click "$WINDOW" $OPEN_SECOND_COMPARE_PICTURE
  choose_desktop_file face-mirrored.jpg
  click "$WINDOW" $START_COMPARE
  SHOT=$ARTEFACTS/13d-compared.png
  wait_until 30 light_settled "$WINDOW" "$SHOT" $COMPARE_LIGHT || fail "the comparison did not end"
  [ "$(pixel "$SHOT" $COMPARE_LIGHT)" = "0,255,0" ] || fail "comparison light is $(pixel "$SHOT" $COMPARE_LIGHT), not green"
}
# Both pictures are shown, and the score in large blue type.
[ "$(dark_pixels "$SHOT" 12 33 230 176)" -gt 1000 ] || fail "the first picture is not shown"
[ "$(dark_pixels "$SHOT" 253 33 230 176)" -gt 1000 ] || fail "the second picture is not shown"
[ "$(convert "$SHOT" -crop 110x38+187+249 +repage -fx 'b>0.8 && r<0.3 && g<0.3' -format '%[fx:int(mean*w*h+0.5)]' info:)" -gt 50 ] ||
  fail "no score shown"

# --- The 摄像头 page: the sample photo as a network camera would send it ---
"$CLIP_SERVER" "$HOME/Desktop/everyone.jpg" 60 10 >"$SESSION_WORK/rtsp.log" 2>&1 &
CLIP_SERVER_PID=$!
SESSION_PIDS+=($CLIP_SERVER_PID)
rtsp_announced() { grep -q '^rtsp://' "$SESSION_WORK/rtsp.log"; }
wait_until 60 rtsp_announced || fail "the clip server did not start: $(cat "$SESSION_WORK/rtsp.log")"
# Pure colours in the live picture: $2 is an fx test of one pixel.
picture_pixels() {
  convert "$1" -crop 318x238+10+32 +repage -fx "$2" -format '%[fx:int(mean*w*h+0.5)]' info:
}
faces_framed() {  # window screenshot: yellow frames, found and not yet named
  import -window "$1" "$2" && [ "$(picture_pixels "$2" 'r>0.9 && g>0.9 && b<0.1')" -gt 100 ]
}
# shellcheck disable=SC2086
{
  click "$WINDOW" $TAB_CAMERA
  import -window "$WINDOW" "$ARTEFACTS/15a-camera-page.png"
  click "$WINDOW" $CAMERA_ADDRESS_BOX
  xdotool type --clearmodifiers --delay 5 "$(head -n 1 "$SESSION_WORK/rtsp.log")"
  click "$WINDOW" $START_CAMERA
  SHOT=$ARTEFACTS/15b-camera-live.png
  wait_until 60 faces_framed "$WINDOW" "$SHOT" || fail "no live picture with framed faces"
  [ "$(dark_pixels "$SHOT" 12 33 314 234)" -gt 1000 ] || fail "the live picture is not shown"
  click "$WINDOW" $IDENTIFY_CAMERA
  SHOT=$ARTEFACTS/15c-camera-named.png
  wait_until 60 light_settled "$WINDOW" "$SHOT" $CAMERA_LIGHT || fail "identifying the live faces did not end"
  [ "$(pixel "$SHOT" $CAMERA_LIGHT)" = "0,255,0" ] || fail "camera light is $(pixel "$SHOT" $CAMERA_LIGHT), not green"
}
[ "$(picture_pixels "$SHOT" 'g>0.9 && r<0.1 && b<0.1')" -gt 100 ] || fail "the registered face is not framed green"
[ "$(picture_pixels "$SHOT" 'r>0.9 && g<0.1 && b<0.1')" -gt 100 ] || fail "the other faces are not framed red"
# The server goes away as a switched-off camera: the stream ends, its last
# frame stays, without frames (the line under it says why).
kill "$CLIP_SERVER_PID"
stream_ended() {
  import -window "$1" "$2" && [ "$(picture_pixels "$2" '(g>0.9 && r<0.1 && b<0.1) || (r>0.9 && b<0.1)')" -eq 0 ]
}
SHOT=$ARTEFACTS/15d-camera-gone.png
wait_until 30 stream_ended "$WINDOW" "$SHOT" || fail "the page did not end the stream"
[ "$(dark_pixels "$SHOT" 12 33 314 234)" -gt 1000 ] || fail "the last frame is not shown"

# --- the service restarted on its port with a fresh data folder ---
# The window's token means nothing to the new service; the window fetches a
# new one on the refusal and registers all the same.
PORT=$(service_port)
kill "$SERVICE_PID"
wait "$SERVICE_PID" 2>/dev/null || true
rm -rf "$XDG_DATA_HOME/vantorel"
"$SERVICE" --listen "127.0.0.1:$PORT" --data "$XDG_DATA_HOME/vantorel" 2>"$SESSION_WORK/service.log" &
SERVICE_PID=$!
SESSION_PIDS+=($SERVICE_PID)
wait_until 20 service_announced || fail "the service did not start again"
# shellcheck disable=SC2086
click "$WINDOW" $TAB_LIBRARY
register_on_page_2 face.jpg user_9 "$ARTEFACTS/14-registered-after-restart.png"
[ "$(grep -c '/oauth/2.0/token' "$SESSION_WORK/service.log")" -eq 1 ] || fail "the restarted service saw no token request"

close_program "$WINDOW" "$APP_PID"
kill "$SERVICE_PID"
wait "$SERVICE_PID" 2>/dev/null || true

# The search page's error description (错误描述框3) names the cause, and so does standard error.
expect_cause() {  # screenshot log sentence
  # shellcheck disable=SC2086
  [ "$(red_pixels "$1" $SEARCH_ERROR_DESCRIPTION)" -gt 40 ] || fail "the search page's error area names no cause"
  grep -qF "vantorel: $3" "$SESSION_WORK/$2.log" || fail "standard error: $(cat "$SESSION_WORK/$2.log")"
}

# --- without the service: the same address, nobody listening ---
start_program vantorel-alone
wait_until 20 window_shown vantorel-message "信息：" || fail "no message box without the service"
MESSAGE=$(find_window vantorel-message "信息：")
import -window "$MESSAGE" "$ARTEFACTS/6-refused-message.png"
expect_wm_name "$MESSAGE" "信息："
# Like a task-modal message box, it belongs to no window.
xprop -id "$MESSAGE" WM_TRANSIENT_FOR | grep -q "not found" || fail "the message box is transient for a window"
WINDOW=$(find_window vantorel "*---服务器验证*") || fail "no marked main window without the service"
CAPTION=$(caption_of "$WINDOW")
[[ $CAPTION == "Vantorel By：Quenmarsh---服务器验证失败" ]] || fail "caption without the service: $CAPTION"
import -window root "$ARTEFACTS/7-refused-screen.png"
xdotool windowfocus --sync "$MESSAGE" key --clearmodifiers Return
wait_until 10 window_gone vantorel-message "信息：" || fail "the message box did not close"
SHOT=$ARTEFACTS/15-nobody-listening.png
import -window "$WINDOW" "$SHOT"
expect_cause "$SHOT" vantorel-alone "无法连接人脸服务 $VANTOREL_SERVICE_URL：该地址没有程序在监听"
close_program "$WINDOW" "$APP_PID"

# --- another program on the port: a plain-HTTP server ---
python3 -m http.server --bind 127.0.0.1 "$PORT" --directory "$SESSION_WORK" >/dev/null 2>&1 &
SESSION_PIDS+=($!)
wait_until 10 bash -c "exec 3<>/dev/tcp/127.0.0.1/$PORT" 2>/dev/null || fail "the plain-HTTP server did not start"
start_program vantorel-foreign
wait_until 20 window_shown vantorel-message "信息：" || fail "no message box with a foreign listener"
MESSAGE=$(find_window vantorel-message "信息：")
xdotool windowfocus --sync "$MESSAGE" key --clearmodifiers Return
wait_until 10 window_gone vantorel-message "信息：" || fail "the message box did not close"
WINDOW=$(find_window vantorel "*---服务器验证失败") || fail "no failed caption with a foreign listener"
SHOT=$ARTEFACTS/16-foreign-listener.png
import -window "$WINDOW" "$SHOT"
expect_cause "$SHOT" vantorel-foreign "$VANTOREL_SERVICE_URL 上应答的不是人脸服务 (TLS 握手失败)"
close_program "$WINDOW" "$APP_PID"
echo "PASS: screenshots in $ARTEFACTS"
