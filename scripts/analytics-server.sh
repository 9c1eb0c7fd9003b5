#!/usr/bin/env bash
# A private ClickHouse server for the game's analytics, for tests and for trying the upload:
#   scripts/analytics-server.sh start DIR PORT   config, data and log under DIR; HTTP on
#                                                127.0.0.1:PORT; the schema applied
#   scripts/analytics-server.sh stop DIR [PORT]  ends the server started there
# No system service and no root: everything the server keeps is under DIR. Point the game at it
# with --analytics-url http://127.0.0.1:PORT/ (scripts/deps.sh --analytics installs the server).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
usage() { echo "usage: $0 start DIR PORT | stop DIR [PORT]" >&2; exit 2; }
[ $# -ge 2 ] || usage
cmd="$1" dir="$2"

stop() {
  local pidfile="$dir/server.pid"
  [ -f "$pidfile" ] || return 0
  local pid
  pid="$(cat "$pidfile")"
  if kill -0 "$pid" 2>/dev/null; then
    kill -CONT "$pid" 2>/dev/null || true  # a stopped server cannot end
    kill -TERM "$pid"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
  fi
  rm -f "$pidfile"
}

# Sends one statement to the server's HTTP interface; prints the answer, fails on an error.
query() {
  curl -sS --fail-with-body --max-time 30 --data-binary @- "http://127.0.0.1:$port/"
}

# The schema file's statements, one at a time: each ends with a line ending in ';', and lines
# starting with '--' are comments.
apply_schema() {
  local statement=""
  while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in --*) continue ;; esac
    statement+="$line"$'\n'
    if [[ "$line" =~ \;[[:space:]]*$ ]]; then
      printf '%s' "${statement%;*}" | query >/dev/null
      statement=""
    fi
  done <"$here/../analytics/clickhouse.sql"
}

case "$cmd" in
  start)
    [ $# -eq 3 ] || usage
    port="$3"
    command -v clickhouse-server >/dev/null || {
      echo "clickhouse-server missing (scripts/deps.sh --analytics installs it)" >&2
      exit 3
    }
    stop
    mkdir -p "$dir/data" "$dir/tmp" "$dir/user_files" "$dir/format_schemas" "$dir/log"
    dir="$(cd "$dir" && pwd)"
    cat >"$dir/users.xml" <<XML
<?xml version="1.0"?>
<yandex>
  <profiles><default></default></profiles>
  <users>
    <default>
      <password></password>
      <networks><ip>127.0.0.1</ip><ip>::1</ip></networks>
      <profile>default</profile>
      <quota>default</quota>
    </default>
  </users>
  <quotas><default></default></quotas>
</yandex>
XML
    cat >"$dir/config.xml" <<XML
<?xml version="1.0"?>
<yandex>
  <logger>
    <level>warning</level>
    <log>$dir/log/server.log</log>
    <errorlog>$dir/log/server.err.log</errorlog>
    <size>10M</size>
    <count>2</count>
  </logger>
  <http_port>$port</http_port>
  <listen_host>127.0.0.1</listen_host>
  <path>$dir/data/</path>
  <tmp_path>$dir/tmp/</tmp_path>
  <user_files_path>$dir/user_files/</user_files_path>
  <format_schema_path>$dir/format_schemas/</format_schema_path>
  <users_config>$dir/users.xml</users_config>
  <default_profile>default</default_profile>
  <default_database>default</default_database>
  <timezone>UTC</timezone>
  <mark_cache_size>268435456</mark_cache_size>
  <uncompressed_cache_size>268435456</uncompressed_cache_size>
  <max_concurrent_queries>20</max_concurrent_queries>
  <mlock_executable>false</mlock_executable>
</yandex>
XML
    # Its own session, so a terminal's signals do not reach it; the pid file is how stop finds it.
    setsid clickhouse-server --config-file="$dir/config.xml" \
      >"$dir/log/stdout.log" 2>&1 </dev/null &
    echo $! >"$dir/server.pid"
    for _ in $(seq 300); do
      if [ "$(curl -s --max-time 1 "http://127.0.0.1:$port/ping" 2>/dev/null)" = "Ok." ]; then
        apply_schema
        exit 0
      fi
      if ! kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
        echo "clickhouse-server ended at start; its log:" >&2
        tail -n 20 "$dir/log/server.err.log" "$dir/log/stdout.log" >&2 2>/dev/null || true
        rm -f "$dir/server.pid"
        exit 1
      fi
      sleep 0.1
    done
    echo "clickhouse-server did not answer on 127.0.0.1:$port within 30 s" >&2
    stop
    exit 1
    ;;
  stop)
    stop
    ;;
  *) usage ;;
esac
