// Keeps the editor library non-empty while subsystems are being added.
