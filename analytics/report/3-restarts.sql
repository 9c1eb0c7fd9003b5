-- Restarts of each level: game_finished lines not completed (the restart button).
SELECT level, count()
FROM trolley_dash.events FINAL
WHERE event = 'game_finished' AND completed = 0
GROUP BY level
