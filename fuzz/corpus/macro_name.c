@%s%int f(int a) { }
