/*
 * Two calls feed the first two prints: main1 ( 3 , 4 ) gives 14 and exit ( 100 , 58 ) gives 42.
 */
#
int main1 ( int eax , int al ) {
  rip = eax + al ;
  return ( rip * 2 ) ;
}
int exit ( int offset , int byte ) {
  ptr = offset - byte ;
  return ( ptr ) ;
}
void main ( ) {
  int eax , int al , int rip , int offset , int byte , int ptr , int start , int exit ;
  eax = 3 ;
  al = 4 ;
  start = main1 ( eax , al ) ;
  print ( start ) ;
  offset = 100 ;
  byte = 58 ;
  exit = exit ( offset , byte ) ;
  print ( exit ) ;
  print ( rip + ptr ) ;
}
