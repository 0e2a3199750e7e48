# Made by ctrans from the postfix form of the source.
        .intel_syntax noprefix
        .set RT_OUTSIZE, 65536
        .set RT_INSIZE, 65536
        .set RT_STACKSIZE, 4194304
        .set RT_MAXDEPTH, 100000
        .text
        .globl _start
_start:
        lea rsp, [rip + rt_stacktop]
        jmp m_main

f_g:
# 3: if ( x > y ) {
        mov eax, [rip + v_x]
        cmp eax, [rip + v_y]
        jle .L24
# 4: return ( x - y * 2 ) ;
        imul eax, [rip + v_y], 2
        neg eax
        add eax, [rip + v_x]
        ret
.L24:
        xor eax, eax
        ret

f_h:
# 8: return ( a - b * 2 + c * 3 - d / ( e + 1 ) ) ;
        imul eax, [rip + v_b], 2
        neg eax
        add eax, [rip + v_a]
        mov [rip + t_T3], eax
        imul eax, [rip + v_c], 3
        add eax, [rip + t_T3]
        mov [rip + t_T5], eax
        mov eax, [rip + v_e]
        add eax, 1
        mov ecx, eax
        mov eax, [rip + v_d]
        mov edi, 8
        call rt_div
        neg eax
        add eax, [rip + t_T5]
        ret

m_main:
# 10: void main ( ) { int a , int b , int c , int averyveryveryveryveryveryveryveryveryveryveryveryveryver...
# 11: scan a ;
        mov edi, 11
        call rt_scan
        mov [rip + v_a], eax
# 12: scan b ;
        mov edi, 12
        call rt_scan
        mov [rip + v_b], eax
# 13: c = ( a + 1 ) * ( b + 2 ) ;
        mov eax, [rip + v_a]
        add eax, 1
        mov [rip + t_T9], eax
        mov eax, [rip + v_b]
        add eax, 2
        imul eax, [rip + t_T9]
        mov [rip + v_c], eax
# 14: if ( 3 < a + 0 ) {
        mov eax, [rip + v_a]
        add eax, 0
        cmp eax, 3
        jle .L114
# 15: print ( 1 ) ;
        mov eax, 1
        call rt_print
.L114:
# 17: if ( a * 2 >= b * 2 ) {
        imul eax, [rip + v_a], 2
        mov [rip + t_T13], eax
        imul eax, [rip + v_b], 2
        cmp [rip + t_T13], eax
        jl .L152
# 18: print ( a / 1 / 2
        mov eax, [rip + v_a]
        mov ecx, 1
        mov edi, 18
        call rt_div
        mov ecx, 2
        call rt_div
        mov ecx, [rip + v_b]
        mov edi, 19
        call rt_div
        add eax, [rip + v_c]
        call rt_print
.L152:
# 21: if ( a - b == 0 ) { print ( 5 ) ; } ;
        mov eax, [rip + v_a]
        sub eax, [rip + v_b]
        cmp eax, 0
        jne .L165
        mov eax, 5
        call rt_print
.L165:
# 22: averyveryveryveryveryveryveryveryveryveryveryveryveryveryverylongname = 6 * 7 ;
        mov eax, 6
        imul eax, eax, 7
        mov [rip + v_N23], eax
# 23: r = g ( b , a ) ;
        mov eax, [rip + v_b]
        mov ecx, [rip + v_a]
        mov [rip + v_y], ecx
        mov [rip + v_x], eax
        mov edi, 23
        call rt_enter
        call f_g
        dec dword ptr [rip + rt_depth]
        mov [rip + v_r], eax
# 24: r = h ( a , b , c , a , b , c , a , b , c , r ) ;
        mov eax, [rip + v_a]
        push rax
        mov eax, [rip + v_b]
        push rax
        mov eax, [rip + v_c]
        push rax
        mov eax, [rip + v_a]
        push rax
        mov eax, [rip + v_b]
        push rax
        mov eax, [rip + v_c]
        push rax
        mov eax, [rip + v_a]
        push rax
        mov eax, [rip + v_b]
        push rax
        mov eax, [rip + v_c]
        push rax
        mov eax, [rip + v_r]
        push rax
        pop rax
        mov [rip + v_l], eax
        pop rax
        mov [rip + v_j], eax
        pop rax
        mov [rip + v_i], eax
        pop rax
        mov [rip + v_k], eax
        pop rax
        mov [rip + v_f], eax
        pop rax
        mov [rip + v_e], eax
        pop rax
        mov [rip + v_d], eax
        pop rax
        mov [rip + v_c], eax
        pop rax
        mov [rip + v_b], eax
        pop rax
        mov [rip + v_a], eax
        mov edi, 24
        call rt_enter
        call f_h
        dec dword ptr [rip + rt_depth]
        mov [rip + v_r], eax
# 25: print ( r + averyveryveryveryveryveryveryveryveryveryveryveryveryveryverylongname ) ;
        add eax, [rip + v_N23]
        call rt_print
# 26: return ( r ) ;
        mov eax, [rip + v_r]
        xor edi, edi
        jmp rt_exit

# ---- variables and temporaries, all 32-bit, all 0 at the start ----
        .bss
        .balign 4
v_g: .zero 4
v_x: .zero 4
v_y: .zero 4
v_h: .zero 4
v_a: .zero 4
v_b: .zero 4
v_c: .zero 4
v_d: .zero 4
v_e: .zero 4
v_f: .zero 4
v_k: .zero 4
v_i: .zero 4
v_j: .zero 4
v_l: .zero 4
t_T3: .zero 4
t_T5: .zero 4
v_N23: .zero 4    # averyveryveryveryveryveryveryveryveryveryveryver...
v_r: .zero 4
t_T9: .zero 4
t_T13: .zero 4
