# Sourced by the benchmarks: make_level KIND writes a generated level file on stdout.
# KIND: road6 and road48 (a 200-platform road with 6 or 48 shops, the rest the same), road48near
# (road48 with only its first three shops: those its cart reaches in 1,200 frames, so it has the
# work of road48 without its idle shops), limits-mix and limits-shops (levels at the validator's
# limits; SHOPS=100 BUYERS=400 by default). Items cycle through the six bundled goods.
make_level() {
    awk -v kind="$1" -v shops="${SHOPS:-100}" -v buyers="${BUYERS:-400}" 'BEGIN {
        split("Tomatoes Milk Bread Juice Apples Cheese", item, " ")
        n = 0; holes = ""
        if (kind == "road6" || kind == "road48" || kind == "road48near") {
            shops = (kind == "road6") ? 6 : 48
            for (i = 0; i < (kind == "road48near" ? 3 : shops); ++i)
                obj[n++] = sprintf("{\"type\": \"shop\", \"z\": %.2f, \"side\": \"%s\", \"item\": \"%s\"}",
                                   40 + i * 3900 / shops, (i % 2) ? "right" : "left", item[i % 6 + 1])
            # The same buyers, obstacles and cash on both roads.
            for (i = 0; i < 48; ++i)
                obj[n++] = sprintf("{\"type\": \"buyer\", \"z\": %d, \"side\": \"%s\", \"item\": \"%s\", \"price\": %d, \"amount\": 3}",
                                   75 + i * 80, (i % 2) ? "left" : "right", item[i % 6 + 1], (i % 4 == 3) ? 0 : 10)
            for (i = 0; i < 100; ++i)
                obj[n++] = sprintf("{\"type\": \"obstacle\", \"z\": %d, \"x\": %.1f, \"damage\": 1}",
                                   60 + i * 39, (i % 2) ? 2.5 : -2.5)
            for (i = 0; i < 200; ++i)
                obj[n++] = sprintf("{\"type\": \"cash\", \"z\": %d, \"x\": %d}", 10 + i * 19, (i % 3) - 1)
            obj[n++] = "{\"type\": \"booster\", \"z\": 2000, \"x\": 0}"
        } else if (kind == "limits-mix") {
            # 400 stretches of 10: a hole from 6 to 8 and the ramp that clears it, and four
            # others standing clear of it; the shops and buyers spread over the stretches.
            for (i = 0; i < 400; ++i) {
                z = i * 10
                holes = holes sprintf("%s{\"z\": %d, \"length\": 2}", i ? ", " : "", z + 6)
                obj[n++] = sprintf("{\"type\": \"ramp\", \"z\": %d, \"x\": 0}", z + 3)
                obj[n++] = sprintf("{\"type\": \"cash\", \"z\": %d, \"x\": %d}", z + 1, (i % 3) - 1)
                obj[n++] = sprintf("{\"type\": \"obstacle\", \"z\": %d.5, \"x\": %.1f, \"damage\": 1}", z + 8, (i % 2) ? 3 : -3)
                if (i % int(400 / shops) == 1 % int(400 / shops) && shopsMade < shops) {
                    obj[n++] = sprintf("{\"type\": \"shop\", \"z\": %d, \"side\": \"%s\", \"item\": \"%s\"}",
                                       z + 4, (i % 4 == 1) ? "left" : "right", item[i % 6 + 1])
                    ++shopsMade
                } else if (i % int(400 / buyers) == 0 && buyersMade < buyers) {
                    obj[n++] = sprintf("{\"type\": \"buyer\", \"z\": %d, \"side\": \"%s\", \"item\": \"%s\", \"price\": 10, \"amount\": 3}",
                                       z + 4, (i % 4 == 0) ? "right" : "left", item[i % 6 + 1])
                    ++buyersMade
                } else {
                    obj[n++] = sprintf("{\"type\": \"obstacle\", \"z\": %d, \"x\": %.1f, \"damage\": 1}", z + 4, (i % 2) ? -3 : 3)
                }
                obj[n++] = (i % 40 == 20) ? sprintf("{\"type\": \"booster\", \"z\": %d, \"x\": 0}", z + 2) \
                                          : sprintf("{\"type\": \"cash\", \"z\": %d, \"x\": %d}", z + 2, 1 - (i % 3))
            }
        } else if (kind == "limits-shops") {
            # As many shops and buyers as a level may have, packed along the road, the rest of
            # the objects cash.
            for (i = 0; i < shops; ++i)
                obj[n++] = sprintf("{\"type\": \"shop\", \"z\": %.2f, \"side\": \"%s\", \"item\": \"%s\"}",
                                   5 + i * 3990 / shops, (i % 2) ? "right" : "left", item[i % 6 + 1])
            for (i = 0; i < buyers; ++i)
                obj[n++] = sprintf("{\"type\": \"buyer\", \"z\": %.2f, \"side\": \"%s\", \"item\": \"%s\", \"price\": 10, \"amount\": 3}",
                                   10 + i * 3985 / buyers, (i % 2) ? "left" : "right", item[i % 6 + 1])
            for (i = 0; n < 2000; ++i)
                obj[n++] = sprintf("{\"type\": \"cash\", \"z\": %.2f, \"x\": %d}", 1 + i * 2, (i % 3) - 1)
        } else {
            print "unknown level " kind > "/dev/stderr"; exit 1
        }
        printf "{\"name\": \"%s\", \"platforms\": 200, \"holes\": [%s], \"objects\": [\n", kind, holes
        for (i = 0; i < n; ++i) printf "  %s%s\n", obj[i], (i + 1 < n) ? "," : ""
        print "]}"
    }'
}
