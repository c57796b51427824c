# Keys through a real terminal: the function key and its Alt+digit stand-in
# both open the VIEW screen, and TAB gives the main screen back; Alt+letter
# in a field is a key the field ignores, not Esc and the letter.
source "$QVX_E2E_LIB"
e2e_init

qvx_start
qvx_wait_for "F8=DOS"
for key in F6 M-6; do
    qvx_keys "$key"
    qvx_wait_for "VIEW FILE"
    qvx_keys Tab
    qvx_wait_for "SELLER DATA"
    qvx_wait_for "F8=DOS"
done
qvx_keys F2
qvx_wait_for "to select file"
qvx_keys Enter
qvx_wait_for "Designate the Directory"
qvx_literal "ab"
qvx_wait_row 6 "SEND FILES TO:▌ab"
# The c is read after Alt+x: once it shows, Alt+x has been read too.
qvx_keys M-x
qvx_literal "c"
qvx_wait_row 6 "SEND FILES TO:▌abc"
qvx_keys Enter
qvx_wait_row 6 "SEND FILES TO: ABC.DIR "
qvx_stop TERM
qvx_wait_exit
pass
