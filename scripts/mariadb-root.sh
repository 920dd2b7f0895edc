# Shared by scripts/testdb.sh and scripts/demodb.sh (sourced, not run): the root account of a
# freshly installed server.

# set_root_password <socket> <password>: waits until the server answers on its socket, then
# gives root the password, for the socket and for TCP from 127.0.0.1.
set_root_password() {
  local socket=$1 password=$2
  for _ in $(seq 1 300); do
    mariadb --no-defaults -uroot --socket="$socket" -e "select 1" >/dev/null 2>&1 && break
    sleep 0.1
  done
  mariadb --no-defaults -uroot --socket="$socket" >/dev/null <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '$password';
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
}
