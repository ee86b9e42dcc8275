# fib: doubly recursive calls with small integer arithmetic.
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)

total = 0
total = (total + fib(25)) % 1000003
total = (total + fib(26)) % 1000003
total = (total + fib(27)) % 1000003
total = (total + fib(27)) % 1000003
print(total)
