// Keeps the scenes library non-empty while scenes are being added.
