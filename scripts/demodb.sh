#!/usr/bin/env bash
# The local demo server of scripts/run.sh: a MariaDB server of its own on 127.0.0.1 whose data
# is kept between runs, with the demo database "shop" loaded on the first start.
#   scripts/demodb.sh start     start (creating the data folder on the first run)
#   scripts/demodb.sh stop
# The address goes to $DEMO_DIR/server.env, the root password to $DEMO_DIR/password (mode 600).
set -euo pipefail
cd "$(dirname "$0")/.."
DEMO_DIR=${TRELLISA_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Trellisa/demo-server}
mkdir -p "$DEMO_DIR"

running() { [ -f "$DEMO_DIR/mariadb.pid" ] && kill -0 "$(cat "$DEMO_DIR/mariadb.pid")" 2>/dev/null; }

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case "${1:-}" in
  start)
    if running; then echo "Demo server already running."; exit 0; fi
    user_opt=()
    [ "$(id -u)" = 0 ] && user_opt=(--user=root)
    fresh=0
    if [ ! -d "$DEMO_DIR/data/mysql" ]; then
      fresh=1
      rm -rf "$DEMO_DIR/data"
      umask 077
      head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$DEMO_DIR/password"
      umask 022
      mariadb-install-db --no-defaults --datadir="$DEMO_DIR/data" "${user_opt[@]}" \
        --auth-root-authentication-method=normal --skip-test-db >"$DEMO_DIR/install.log" 2>&1
    fi
    port=3307
    port_free "$port" || port=$((20000 + RANDOM % 30000))
    /usr/sbin/mariadbd --no-defaults "${user_opt[@]}" --datadir="$DEMO_DIR/data" --port="$port" \
      --bind-address=127.0.0.1 --socket="$DEMO_DIR/mariadb.sock" --pid-file="$DEMO_DIR/mariadb.pid" \
      --log-error="$DEMO_DIR/error.log" --local-infile=1 --skip-log-bin --skip-name-resolve \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci >/dev/null 2>&1 &
    for _ in $(seq 1 300); do
      [ -S "$DEMO_DIR/mariadb.sock" ] && break
      sleep 0.1
    done
    password=$(cat "$DEMO_DIR/password")
    if [ "$fresh" = 1 ]; then
      for _ in $(seq 1 100); do
        mariadb --no-defaults -uroot --socket="$DEMO_DIR/mariadb.sock" -e "select 1" >/dev/null 2>&1 && break
        sleep 0.1
      done
      mariadb --no-defaults -uroot --socket="$DEMO_DIR/mariadb.sock" <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '$password';
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
      mariadb --no-defaults -uroot -p"$password" -h127.0.0.1 -P"$port" <scripts/demo/shop.sql
    fi
    printf 'TRELLISA_DEMO_PORT=%s\n' "$port" >"$DEMO_DIR/server.env"
    echo "Demo server running on 127.0.0.1:$port (data in $DEMO_DIR/data)"
    ;;
  stop)
    if running; then
      pid=$(cat "$DEMO_DIR/mariadb.pid")
      kill "$pid"
      for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
