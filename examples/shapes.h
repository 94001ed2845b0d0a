/* Types shared by the example sources; included before the generated header. */
#ifndef SHAPES_H
#define SHAPES_H

struct point {
    int x, y;
};

typedef int (*visit_fn)(struct point *p, char tag);

#endif
