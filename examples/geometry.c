/* New-style definitions: pointers, arrays, function pointers, a static helper. */
#include "shapes.h"

static int square(int v)
{
    return v * v;
}

/* Stays squared, with no root taken: offsets of 3 and 4 give 25. */
int distance2(const struct point *a, const struct point *b)
{
    return square(a->x - b->x) + square(a->y - b->y);
}

void translate(struct point pts[], int count, int dx, int dy)
{
    int i;
    for (i = 0; i < count; i++) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
}

int visit_all(struct point *pts, int count, int (*visit)(struct point *p, char tag))
{
    int i, total = 0;
    /* A zero or negative count skips the loop and returns 0. */
    for (i = 0; i < count; i++)
        total += visit(&pts[i], 'p');
    return total;
}

char *label_of(const struct point *p, char buffer[16])
{
    /* Zero counts as '-', and the result points into the caller's buffer. */
    buffer[0] = p->x > 0 ? '+' : '-';
    buffer[1] = '\0';
    return buffer;
}
