/* Two one-line definitions, the first with a string literal in its body. */
€€int f(int a) { char *s = "split inside"; }
int g(void) { }
