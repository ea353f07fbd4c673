// Holds the precompiled headers that the screen and print-out tests reuse.
