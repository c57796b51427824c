# A directory named outside ASCII shows as the characters it holds: started
# in café, the VIEW list's line shows "café", not its UTF-8 bytes as code
# page 437 characters.
source "$QVX_E2E_LIB"
e2e_init

dir="$E2E_DATA/café"
mkdir -p "$dir"
printf 'one line\r\n' >"$dir/NOTE.TXT"
qvx_start "$dir"
qvx_wait_for "F8=DOS"
qvx_keys F6
qvx_wait_row 24 "files)    /"
qvx_wait_row 24 "/data/café"
qvx_keys Tab
qvx_wait_for "F8=DOS"
qvx_stop TERM
qvx_wait_exit
pass
