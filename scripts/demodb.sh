#!/usr/bin/env bash
# The local demo server of scripts/run.sh: a MariaDB server of its own on 127.0.0.1 whose data
# is kept between runs, with the demo database "shop" loaded on the first start.
#   scripts/demodb.sh start     start (creating the data folder on the first run)
#   scripts/demodb.sh stop
# The address goes to $DEMO_DIR/server.env, the root password to $DEMO_DIR/password (mode 600);
# the user who runs it also logs in over $DEMO_DIR/mariadb.sock without a password.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/mariadb-root.sh
. scripts/mariadb-root.sh
DEMO_DIR=${TRELLISA_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Trellisa/demo-server}
(umask 077; mkdir -p "$DEMO_DIR")

running() { [ -f "$DEMO_DIR/mariadb.pid" ] && kill -0 "$(cat "$DEMO_DIR/mariadb.pid")" 2>/dev/null; }

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

free_port() {
  local p
  for _ in $(seq 1 200); do
    # below the system's range of outgoing ports (32768 and up), which a busy machine fills
    p=$((20000 + RANDOM % 12000))
    if port_free "$p"; then echo "$p"; return 0; fi
  done
  fail "No free port found for the demo server"
}

# The server is asked to shut down and given a minute for it (it keeps its data).
stop_server() {
  if running; then
    pid=$(cat "$DEMO_DIR/mariadb.pid")
    kill "$pid"
    for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
    echo "The demo server (process $pid) is still shutting down." >&2
  fi
}

# fail <message> [log file]: the message, the end of the log, and exit.
fail() {
  echo "$1." >&2
  if [ -n "${2:-}" ] && [ -f "$2" ]; then
    echo "--- last lines of $2:" >&2
    tail -n 20 "$2" >&2
  fi
  exit 1
}

case "${1:-}" in
  start)
    if running; then echo "Demo server already running."; exit 0; fi
    user_opt=()
    [ "$(id -u)" = 0 ] && user_opt=(--user=root)
    fresh=0
    if [ ! -d "$DEMO_DIR/data/mysql" ]; then
      fresh=1
      # A first start that does not get as far as the loaded demo database leaves nothing
      # behind, so that the next start begins afresh.
      trap 'stop_server; rm -rf "$DEMO_DIR/data"' EXIT
      rm -rf "$DEMO_DIR/data"
      umask 077
      head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$DEMO_DIR/password"
      umask 022
      mariadb-install-db --no-defaults --datadir="$DEMO_DIR/data" "${user_opt[@]}" \
        --auth-root-authentication-method=normal --skip-test-db >"$DEMO_DIR/install.log" 2>&1 \
        || fail "Could not set up the demo server's data folder" "$DEMO_DIR/install.log"
    fi
    # Encrypted connections: a certificate of the demo's own (the client is not asked to verify it).
    [ -f "$DEMO_DIR/tls/server.pem" ] || make_certificates "$DEMO_DIR/tls" 3650 \
      || fail "Could not make the demo server's certificate (openssl)"
    # 3307 when it is free, otherwise a free port picked at random; a port taken between the
    # check and the start is given up for another one.
    port=3307
    for _ in 1 2 3; do
      port_free "$port" || port=$(free_port)
      /usr/sbin/mariadbd --no-defaults "${user_opt[@]}" --datadir="$DEMO_DIR/data" --port="$port" \
        --bind-address=127.0.0.1 --socket="$DEMO_DIR/mariadb.sock" --pid-file="$DEMO_DIR/mariadb.pid" \
        --log-error="$DEMO_DIR/error.log" --local-infile=1 --skip-log-bin --skip-name-resolve \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
        --ssl-ca="$DEMO_DIR/tls/ca.pem" --ssl-cert="$DEMO_DIR/tls/server.pem" --ssl-key="$DEMO_DIR/tls/server.key" \
        >/dev/null 2>&1 &
      server_pid=$!
      for _ in $(seq 1 300); do
        [ -S "$DEMO_DIR/mariadb.sock" ] && running && break
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
      done
      running && break
      port=$(free_port)
    done
    running || fail "The demo server did not start" "$DEMO_DIR/error.log"
    password=$(cat "$DEMO_DIR/password")
    if [ "$fresh" = 1 ]; then
      set_root_password "$DEMO_DIR/mariadb.sock" "$password" \
        || fail "Could not set the demo server's root password" "$DEMO_DIR/error.log"
    fi
    write_client_options "$DEMO_DIR/client.cnf" "$port" "$password"
    if [ "$fresh" = 1 ]; then
      mariadb --defaults-file="$DEMO_DIR/client.cnf" <scripts/demo/shop.sql \
        || fail "Could not load the demo database (scripts/demo/shop.sql)"
      trap - EXIT
    fi
    # The user who runs the demo logs in over its socket as themselves, without a password
    # (unix_socket): where no keyring can keep the root password, that is how Trellisa reaches
    # the demo. root has such an account already.
    os_user=$(id -un)
    if [ "$os_user" != root ] && [[ "$os_user" =~ ^[A-Za-z_][A-Za-z0-9_.-]*$ ]]; then
      mariadb --defaults-file="$DEMO_DIR/client.cnf" -e "CREATE USER IF NOT EXISTS '$os_user'@'localhost' IDENTIFIED VIA unix_socket; GRANT ALL PRIVILEGES ON *.* TO '$os_user'@'localhost' WITH GRANT OPTION;" \
        || fail "Could not give $os_user a socket account on the demo server"
    fi
    (umask 077; printf 'TRELLISA_DEMO_PORT=%s\n' "$port" >"$DEMO_DIR/server.env")
    chmod 600 "$DEMO_DIR/server.env"
    echo "Demo server running on 127.0.0.1:$port (data in $DEMO_DIR/data)"
    ;;
  stop)
    stop_server
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
