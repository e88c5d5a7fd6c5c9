// The game library; its sources join as they are written.
