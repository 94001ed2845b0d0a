__declspec S(int a) { }
