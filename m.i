#line 1 "/tmp/dorva-test-s64KmA/m_code/m.c"
void m_output(void) {}
