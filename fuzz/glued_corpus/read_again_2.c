extern char *i (char *s) { }
