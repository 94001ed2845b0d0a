#include <stdio.h>

/* A comment before. */
static int add(a, b)
    int a, b;
{
    return a + b;
}

double scale(x, factor, label)
    float x;        /* value */
    short factor;   /* multiplier */
    char *label;    /* unused */
{
    return x * factor;
}

int main(argc, argv)
int argc;
char **argv;
{
    return add(1, 2);
}

int proto(int a, char *b) { return a; }

char *dup(s) char *s; { return s; }

int ZEXPORT deflateInit2_(strm, level, method, windowBits, memLevel, strategy,
                  version, stream_size)
    z_streamp strm;
    int  level;
    int  method;
    int  windowBits;
    int  memLevel;
    int  strategy;
    const char *version;
    int stream_size;
{
    return 0;
}

f(a, b) register a; { }
g(va_alist) va_dcl { }
h(a) int a; int x; { }
k(a) int a; long a; { }
int (*fp(a))() int a; { }
m(p) struct { int x; } *p; { }
