#line 1 "/tmp/dorva-test-H2u6dy/m_code/m.c"
void m_output(void) {}
