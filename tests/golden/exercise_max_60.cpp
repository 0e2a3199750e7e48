/*
 * Passes three inputs through six functions and prints two results, with churn's result u feeding
 * calc, weave and knead, and warp shared by churn, knead and weave.
 */
#
int warp ( int e , int n , int top ) {
  int r , int res , int b ;
  r = e - n * top ;
  res = r + 2 + n ;
  b = res * r / 8 ;
  return ( ( b - 8 ) / 6 ) ;
}
int churn ( int y ) {
  y = y / 6 + 3 ;
  // For y = 3, r = -6, res = -1 and b = 6 / 8 = 0, so warp returns -8 / 6 = -1.
  y = warp ( y , y , y ) ;
  y = ( y - 8 ) * 5 ;
  y = y - 7 ;
  y = y * 9 + 3 ;
  return ( ( y + 9 ) * 8 ) ;
}
int knead ( int a , int d ) {
  int big , int c , int w ;
  if ( a / 5 <= d ) {
    a = a + 2 ;
  } ;
  big = a - 4 ;
  c = big - 9 ;
  w = c * ( big - 1 ) / 8 ;
  d = warp ( w , c , a ) ;
  return ( d + a ) ;
}
int weave ( int mid , int p ) {
  int k , int g , int old ;
  k = mid - p ;
  g = k - p ;
  old = warp ( g , p , k ) ;
  return ( old / 5 ) ;
}
int brew ( int v , int cnt ) {
  if ( cnt > 6 ) {
    cnt = v - cnt * 2 ;
    // Uses the new cnt: v = 20, cnt = 7 give 6, then 6 - 120 = -114.
    v = cnt - v * 6 ;
  } ;
  return ( v ) ;
}
int calc ( int t , int z , int sum ) {
  int tmp ;
  tmp = z * t ;
  return ( tmp - sum ) ;
}
void main ( ) {
  int num , int acc , int h , int u , int val , int lim , int q , int m , int x ;
  scan num ;
  scan acc ;
  scan h ;
  u = churn ( acc ) ;
  val = calc ( h , u , num ) ;
  lim = weave ( val , u ) ;
  q = brew ( lim , h ) ;
  print ( q ) ;
  m = knead ( h , u ) ;
  // brew changed only its own copy, so lim is still weave's result.
  x = m * ( lim / 9 + num ) ;
  print ( x - num ) ;
}
