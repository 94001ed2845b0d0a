/* Old-style definitions, whose char, short and float parameters, signed or unsigned, are promoted. */
#include "shapes.h"

static double half(f)
    float f;
{
    return f / 2;
}

double scale(x, factor, label)
    float x;
    short factor;
    char *label;
{
    (void)label;
    /* half returns double, so the product is double too: 3.0 and 2 give 1.5 * 2 = 3.0. */
    return half(x) * factor;
}

int classify(c, weight, values, n)
    char c;
    int weight;
    float *values;
    int n;
{
    int i, score = c + weight;
    /* Each value loses its fraction before it is added, so 1.5 and 2.5 add 3, not 4. */
    for (i = 0; i < n; i++)
        score += (int)values[i];
    return score;
}

int apply(p, visit, tag)
    struct point *p;
    visit_fn visit;
    char tag;
{
    return visit(p, tag);
}

long total(count, first, second)
    short count;
    long first, second;
{
    return count * (first + second);
}

unsigned pack(high, low)
    unsigned char high;
    unsigned short low;
{
    /* With a 16-bit short the two parts cannot overlap: 1 and 2 give 65538. */
    return (unsigned)high << 16 | low;
}
