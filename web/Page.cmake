# The game's page: filled in below.
