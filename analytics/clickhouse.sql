-- Where the game's analytics land: one row per line of a player's analytics.jsonl.
-- scripts/analytics-server.sh applies it to a private server; a studio's server takes it with
-- clickhouse-client --multiquery < analytics/clickhouse.sql. Written for ClickHouse 18.16
-- (Debian's) and later: a field a line lacks (lines written before the game sent ids, times and
-- versions) reads as '' or 0, and fields the table does not know are skipped by the upload
-- (input_format_skip_unknown_fields=1 in its URL).
CREATE DATABASE IF NOT EXISTS trolley_dash;

-- A batch can arrive twice (the answer to an insert lost on the way back): rows with the same
-- event_id are one event, merged in the background. Count with FINAL or uniqExact(event_id).
-- time: UTC milliseconds since 1970 on the player's device; day is the UTC day of it, and
-- partitions by its month keep both copies of an event in the same partition.
CREATE TABLE IF NOT EXISTS trolley_dash.events
(
    event_id String,
    install_id String,
    session_id String,
    time UInt64,
    version String,
    platform String,
    event String,
    level String,
    completed UInt8,
    score Nullable(Float64),
    day Date MATERIALIZED toDate(toDateTime(intDiv(time, 1000)))
)
ENGINE = ReplacingMergeTree()
PARTITION BY toYYYYMM(day)
ORDER BY event_id;

-- When one server is not enough: the table above on every shard of a cluster named in the
-- servers' remote_servers, and this one in front of them, spreading events by event_id so that
-- the copies of one event meet on one shard (where FINAL and the merges find them).
-- CREATE TABLE IF NOT EXISTS trolley_dash.events_all AS trolley_dash.events
-- ENGINE = Distributed(trolley_dash_cluster, trolley_dash, events, cityHash64(event_id));
