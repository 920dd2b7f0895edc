# Shared by scripts/testdb.sh and scripts/demodb.sh (sourced, not run): the root account of a
# freshly installed server, and its certificates.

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

# make_certificates <folder> [days]: a throwaway CA (and a second one), a server certificate for
# "localhost" and a client certificate, valid for the given days (7 unless told); EC keys: quick.
make_certificates() {
  local t=$1 days=${2:-7}
  rm -rf "$t"
  mkdir -p "$t"
  (
    cd "$t"
    umask 077
    new_key() { openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "$@" 2>/dev/null; }
    new_key -x509 -days "$days" -keyout ca.key -out ca.pem -subj "/CN=Trellisa test CA"
    new_key -x509 -days "$days" -keyout other-ca.key -out other-ca.pem -subj "/CN=Trellisa other CA"
    new_key -keyout server.key -out server.csr -subj "/CN=localhost"
    printf 'subjectAltName=DNS:localhost\n' >server.ext
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days "$days" \
      -extfile server.ext -out server.pem 2>/dev/null
    new_key -keyout client.key -out client.csr -subj "/CN=trellisa-client"
    openssl x509 -req -in client.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days "$days" -out client.pem 2>/dev/null
    chmod 644 ca.pem other-ca.pem server.pem client.pem
  )
}
