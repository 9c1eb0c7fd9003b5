-- Completion rate of each level: the share of the players who started it that completed it.
SELECT level,
       uniqExactIf(install_id, event = 'game_finished' AND completed = 1) /
           uniqExactIf(install_id, event = 'game_started')
FROM trolley_dash.events FINAL
GROUP BY level
HAVING uniqExactIf(install_id, event = 'game_started') > 0
