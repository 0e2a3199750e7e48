/*
 * Prints lim first if v >= cnt, then in either case (cnt - v) / 4 * v, as churn ignores old.
 */
#
int churn ( int old , int y , int a ) {
  return ( ( a - y ) / 4 ) ;
}
void main ( ) {
  int v , int cnt , int lim , int top ;
  scan v ;
  scan cnt ;
  scan lim ;
  if ( v >= cnt ) {
    print ( lim ) ;
  } ;
  top = churn ( lim , v , cnt ) ;
  print ( top * v ) ;
}
