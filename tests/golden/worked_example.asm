.386
.model flat, stdcall
.data
buff db '  '
x db   0
y db   0
s db   0
T0 db   0
T1 db   0
n db   0
m db   0
T2 db   0
T3 db   0
sum:
mov x, al
mov y, bl
mov al, y
mov bl, 2
mul bl
mov T0,  al
mov bl, x
mov cl, T0
add bl, cl
mov T1,  bl
mov al, T1
mov s, al
mov dl,s
ret
start:
mov AH,3Fh
mov DI,0
mov BX, 0
mov CX,5
mov dl,n
INT 21h
mov al,n
mov bl,n
call sum  
mov bl,m
mov cl,n
cmp bl,cl
jnb a47
mov bl, m
mov cl, n
sub bl, cl
mov T2,  bl
mov al, T2
mov m, al
a47:
mov al, n
mov bl, 3
div bl,
mov T3,  al
mov al, T3
mov n, al
mov ah,9
mov dl,m
INT 21h
mov ah,4h
int 21h
end start
