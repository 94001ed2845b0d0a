/*
 * An empty macro stands before two calls, which stay ordinary statements.
 */
#define CTX_STORE
static void init(char *p) { }
int user(p) char *p;
{
    CTX_STORE init(p);
    CTX_STORE twice(3);
    return 0;
}
static twice(x) short x; { return 2 * x; }
