// Keeps the edge library non-empty on a tree without window, audio or X11 sources.
