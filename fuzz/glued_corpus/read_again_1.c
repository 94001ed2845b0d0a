extern int f (int a) { }
