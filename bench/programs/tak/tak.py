# tak: deeply nested three-argument recursion (Takeuchi function).
def tak(x, y, z):
    if y < x:
        return tak(tak(x - 1, y, z),
                   tak(y - 1, z, x),
                   tak(z - 1, x, y))
    return z

total = 0
total = (total * 31 + tak(18, 12, 6)) % 1000003
total = (total * 31 + tak(21, 14, 7)) % 1000003
total = (total * 31 + tak(22, 12, 6)) % 1000003
total = (total * 31 + tak(21, 14, 7)) % 1000003
total = (total * 31 + tak(22, 12, 6)) % 1000003
total = (total * 31 + tak(21, 14, 7)) % 1000003
print(total)
