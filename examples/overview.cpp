# void main ( ) { int a ; scan a ; a = a * 2 + 1 ; print ( a ) ; }
