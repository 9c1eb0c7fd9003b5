-- Players who started each level: distinct installs with a game_started line for it.
SELECT level, uniqExact(install_id)
FROM trolley_dash.events FINAL
WHERE event = 'game_started'
GROUP BY level
