# Shared by scripts/testdb.sh and scripts/demodb.sh (sourced, not run): the root account of a
# freshly installed server.

# set_root_password <socket> <password>: waits until the server answers on its socket, then
# gives root the password, for the socket and for TCP from 127.0.0.1. root@localhost also logs
# in by the operating system's user (unix_socket) over the socket, as on a packaged server.
set_root_password() {
  local socket=$1 password=$2
  for _ in $(seq 1 300); do
    mariadb --no-defaults -uroot --socket="$socket" -e "select 1" >/dev/null 2>&1 && break
    sleep 0.1
  done
  mariadb --no-defaults -uroot --socket="$socket" >/dev/null <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED VIA unix_socket OR mysql_native_password USING PASSWORD('$password');
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
}

# write_client_options <file> <port> <password>: an option file (mode 600) for the stock client
# as root over TCP to 127.0.0.1, so that the password never appears on a command line. Use it
# as the client's first option: mariadb --defaults-file=<file> ...
write_client_options() {
  local file=$1 port=$2 password=$3
  (
    umask 077
    printf '[client]\nuser=root\npassword="%s"\nhost=127.0.0.1\nport=%s\n' "$password" "$port" >"$file"
  )
  chmod 600 "$file"
}
