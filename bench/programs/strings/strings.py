# strings: conversion between strings and interned symbols (sys.intern,
# str), comparison without regard to case, and lookups of the symbols.

import sys

words = ["Lamp", "lamp", "LAMP", "box", "Box", "coin", "Coins", "key", "KEY", "book", "Book", "apple", "chest", "Chest", "rope", "sword", "Sword", "shield", "torch", "Torch", "bottle", "water", "Water", "bread", "knife", "Knife", "knives", "cactus", "cacti", "index", "indices", "door", "Door", "window", "table", "Table", "chair", "bench", "robot", "Robot", "letter", "Letter", "map", "Map", "ring", "RING", "coat", "hat", "Hat", "glove", "boot", "Boot", "candle", "mirror", "Mirror", "feather", "stone", "Stone", "Rope", "sack", "Sack", "jewel", "Jewel", "shelf"]
probes = ["lamp", "box", "coin", "key", "book", "apple", "chest", "rope"]
probesyms = [sys.intern(p) for p in probes]

def samestring(a, b):
    return a.lower() == b.lower()

def score_word(w, i):
    s = sys.intern(w)
    n = 0
    if samestring(str(s), w):
        n += 1
    for p in probes:
        if samestring(w, p):
            n += 3
    if s in probesyms:
        n += 5
    if s is probesyms[0]:
        n += 7
    return n * i

def one_round(k):
    s = 0
    i = 1
    for w in words:
        s = (s + score_word(w, i + k)) % 1000003
        i += 1
    return s

def rounds(n, k):
    s = 0
    while n != 0:
        s = (s * 7 + one_round(k)) % 1000003
        k += 1
        n -= 1
    return s

total = 0
total = (total * 31 + rounds(50, 0)) % 1000003
total = (total * 31 + rounds(50, 50)) % 1000003
total = (total * 31 + rounds(50, 100)) % 1000003
total = (total * 31 + rounds(50, 150)) % 1000003
total = (total * 31 + rounds(50, 200)) % 1000003
total = (total * 31 + rounds(50, 250)) % 1000003
total = (total * 31 + rounds(50, 300)) % 1000003
total = (total * 31 + rounds(50, 350)) % 1000003
total = (total * 31 + rounds(50, 400)) % 1000003
total = (total * 31 + rounds(50, 450)) % 1000003
total = (total * 31 + rounds(50, 500)) % 1000003
total = (total * 31 + rounds(50, 550)) % 1000003
total = (total * 31 + rounds(50, 600)) % 1000003
total = (total * 31 + rounds(50, 650)) % 1000003
total = (total * 31 + rounds(50, 700)) % 1000003
total = (total * 31 + rounds(50, 750)) % 1000003
total = (total * 31 + rounds(50, 800)) % 1000003
total = (total * 31 + rounds(50, 850)) % 1000003
total = (total * 31 + rounds(50, 900)) % 1000003
total = (total * 31 + rounds(50, 950)) % 1000003
total = (total * 31 + rounds(50, 1000)) % 1000003
total = (total * 31 + rounds(50, 1050)) % 1000003
total = (total * 31 + rounds(50, 1100)) % 1000003
total = (total * 31 + rounds(50, 1150)) % 1000003
total = (total * 31 + rounds(50, 1200)) % 1000003
total = (total * 31 + rounds(50, 1250)) % 1000003
total = (total * 31 + rounds(50, 1300)) % 1000003
total = (total * 31 + rounds(50, 1350)) % 1000003
total = (total * 31 + rounds(50, 1400)) % 1000003
total = (total * 31 + rounds(50, 1450)) % 1000003
total = (total * 31 + rounds(50, 1500)) % 1000003
total = (total * 31 + rounds(50, 1550)) % 1000003
total = (total * 31 + rounds(50, 1600)) % 1000003
total = (total * 31 + rounds(50, 1650)) % 1000003
total = (total * 31 + rounds(50, 1700)) % 1000003
total = (total * 31 + rounds(50, 1750)) % 1000003
total = (total * 31 + rounds(50, 1800)) % 1000003
total = (total * 31 + rounds(50, 1850)) % 1000003
total = (total * 31 + rounds(50, 1900)) % 1000003
total = (total * 31 + rounds(50, 1950)) % 1000003
total = (total * 31 + rounds(50, 2000)) % 1000003
total = (total * 31 + rounds(50, 2050)) % 1000003
total = (total * 31 + rounds(50, 2100)) % 1000003
total = (total * 31 + rounds(50, 2150)) % 1000003
total = (total * 31 + rounds(50, 2200)) % 1000003
total = (total * 31 + rounds(50, 2250)) % 1000003
total = (total * 31 + rounds(50, 2300)) % 1000003
total = (total * 31 + rounds(50, 2350)) % 1000003
total = (total * 31 + rounds(50, 2400)) % 1000003
total = (total * 31 + rounds(50, 2450)) % 1000003
print(total)
