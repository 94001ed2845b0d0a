 a;
#define X {
 b; \
}
}