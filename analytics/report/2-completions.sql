-- Completions of each level: game_finished lines marked completed (the next button).
SELECT level, count()
FROM trolley_dash.events FINAL
WHERE event = 'game_finished' AND completed = 1
GROUP BY level
