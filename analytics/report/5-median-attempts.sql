-- Median attempts to complete each level, over the players who completed it: a player's attempts
-- are the finished runs of the level (restarts and the completion) up to their first completion.
-- The exact median: the middle one of the sorted attempts, or the mean of the middle two.
SELECT level, (sorted[intDiv(n + 1, 2)] + sorted[intDiv(n + 2, 2)]) / 2
FROM
(
    SELECT level, arraySort(groupArray(attempts)) AS sorted, length(sorted) AS n
    FROM
    (
        SELECT level, install_id,
               arrayFirstIndex(c -> c = 1,
                               arrayMap(t -> tupleElement(t, 2),
                                        arraySort(groupArray((time, completed))))) AS attempts
        FROM trolley_dash.events FINAL
        WHERE event = 'game_finished'
        GROUP BY level, install_id
    )
    WHERE attempts > 0
    GROUP BY level
)
