#!/usr/bin/env bash
# Starts or stops a throwaway MariaDB server on 127.0.0.1, on a free port, with its data in
# the given folder. The server's address is written to <folder>/server.env (mode 600):
#   TRELLISA_TEST_HOST, TRELLISA_TEST_PORT, TRELLISA_TEST_USER, TRELLISA_TEST_PASSWORD,
#   TRELLISA_TEST_SOCKET, TRELLISA_TEST_TLS_DIR
# The server offers TLS with a certificate for the host name "localhost" only, issued by a
# throwaway CA; <folder>/tls holds ca.pem, the key and certificate of a client (client.pem,
# client.key, issued by the same CA) and a CA that issued none of them (other-ca.pem).
#
#   scripts/testdb.sh start <folder> [sql-file ...]   start (the files are loaded after start)
#   scripts/testdb.sh stop <folder>                   stop and remove the folder's data
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop <folder> [sql-file ...]" >&2; exit 2; }
shift 2

# shellcheck source=scripts/mariadb-root.sh
. "$(dirname "$0")/mariadb-root.sh"

MARIADBD=$(command -v mariadbd || echo /usr/sbin/mariadbd)
PASSWORD=${TRELLISA_TEST_PASSWORD:-trellisa-root}

stop_server() {
  if [ -f "$dir/mariadb.pid" ]; then
    pid=$(cat "$dir/mariadb.pid" 2>/dev/null || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
  fi
}

free_port() {
  local p
  for _ in $(seq 1 200); do
    # below the system's range of outgoing ports (32768 and up), which a busy machine fills
    p=$((20000 + RANDOM % 12000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  echo "no free port found" >&2
  return 1
}

case "$cmd" in
  start)
    stop_server
    rm -rf "$dir/data"
    mkdir -p "$dir/data"
    dir=$(cd "$dir" && pwd)
    user_opt=()
    [ "$(id -u)" = 0 ] && user_opt=(--user=root)
    mariadb-install-db --no-defaults --datadir="$dir/data" "${user_opt[@]}" \
      --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 \
      || { cat "$dir/install.log" >&2; exit 1; }
    make_certificates "$dir/tls"
    port=$(free_port)
    "$MARIADBD" --no-defaults "${user_opt[@]}" --datadir="$dir/data" --port="$port" \
      --bind-address=127.0.0.1 --socket="$dir/mariadb.sock" --pid-file="$dir/mariadb.pid" \
      --log-error="$dir/error.log" --local-infile=1 --skip-log-bin \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
      --innodb-buffer-pool-size=128M --innodb-log-file-size=64M \
      --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --sync-binlog=0 \
      --max-connections=500 --max-allowed-packet=64M --skip-name-resolve \
      --ssl-ca="$dir/tls/ca.pem" --ssl-cert="$dir/tls/server.pem" --ssl-key="$dir/tls/server.key" >/dev/null 2>&1 &
    set_root_password "$dir/mariadb.sock" "$PASSWORD" || { cat "$dir/error.log" >&2; exit 1; }
    write_client_options "$dir/client.cnf" "$port" "$PASSWORD"
    for f in "$@"; do
      mariadb --defaults-file="$dir/client.cnf" <"$f"
    done
    (umask 077; : >"$dir/server.env")
    chmod 600 "$dir/server.env"
    cat >"$dir/server.env" <<ENV
TRELLISA_TEST_HOST=127.0.0.1
TRELLISA_TEST_PORT=$port
TRELLISA_TEST_USER=root
TRELLISA_TEST_PASSWORD=$PASSWORD
TRELLISA_TEST_SOCKET=$dir/mariadb.sock
TRELLISA_TEST_TLS_DIR=$dir/tls
ENV
    echo "MariaDB running on 127.0.0.1:$port (data in $dir/data)"
    ;;
  stop)
    stop_server
    rm -rf "$dir/data" "$dir/mariadb.sock" "$dir/server.env" "$dir/client.cnf" "$dir/tls"
    ;;
  *)
    echo "usage: $0 start|stop <folder> [sql-file ...]" >&2
    exit 2
    ;;
esac
