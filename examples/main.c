/* Uses the functions of the other sources through the generated header. */
#include <stdio.h>
#include "shapes.h"
#include "proto.h"

static int count_visit(struct point *p, char tag)
{
    /* Yields 1 or 0, so the sum in visit_all is the number of matching points. */
    return tag == 'p' && p->x >= 0;
}

int main(void)
{
    struct point pts[2];
    float values[2];
    char buffer[16];

    pts[0].x = 1; pts[0].y = 2;
    pts[1].x = 4; pts[1].y = 6;
    values[0] = 1.5f; values[1] = 2.5f;
    translate(pts, 2, 1, 1);
    /* The points are now (2, 3) and (5, 7); with ASCII this prints "25 2 3.0 101 1 14 + 65538". */
    printf("%d %d %.1f %d %d %ld %s %u\n", distance2(&pts[0], &pts[1]),
           visit_all(pts, 2, count_visit), scale(3.0f, 2, "x"),
           classify('a', 1, values, 2), apply(&pts[0], count_visit, 'p'),
           total(2, 3L, 4L), label_of(&pts[0], buffer), pack(1, 2));
    return 0;
}
