// Holds the area libraries' precompiled header of Qt; no code of its own.
