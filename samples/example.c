/* A small file with both kinds of definition. */
#include <stdio.h>

static int verbose;

int add(int a, int b)
{
    return a + b;
}

/* Old style: the parameters' types follow the list. */
double scale(x, factor, label)
    float x;
    short factor;
    char *label;
{
    if (verbose) printf("%s\n", label);
    return x * factor;
}

static void log_line(const char *text) { puts(text); }

int main(void)
{
    log_line("start");
    return add(1, 2) == 3 ? 0 : 1;
}
