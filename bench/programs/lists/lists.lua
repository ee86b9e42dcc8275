-- lists: building, walking, reversing and merge-sorting lists of numbers,
-- with length, nth, member and append written over the same cells.
-- A cell is {element, rest}; the empty list is nil.

-- n pseudo-random numbers below 65537, newest first
function make_random(n, seed)
  local l, x, i = nil, seed, 0
  while i < n do
    x = (x * 75 + 74) % 65537
    l = {x, l}
    i = i + 1
  end
  return l
end

function rev(l)
  local r = nil
  while l ~= nil do
    r = {l[1], r}
    l = l[2]
  end
  return r
end

-- the elements of r, reversed, in front of tail
function append_rev(r, tail)
  while r ~= nil do
    tail = {r[1], tail}
    r = r[2]
  end
  return tail
end

-- deal the elements alternately into two lists
function split(l)
  local a, b = nil, nil
  while true do
    if l == nil then return a, b end
    a = {l[1], a}
    l = l[2]
    if l == nil then return a, b end
    b = {l[1], b}
    l = l[2]
  end
end

function merge(a, b)
  local r = nil
  while true do
    if a == nil then return append_rev(r, b)
    elseif b == nil then return append_rev(r, a)
    elseif a[1] <= b[1] then r = {a[1], r}; a = a[2]
    else r = {b[1], r}; b = b[2]
    end
  end
end

function msort(l)
  if l == nil or l[2] == nil then
    return l
  end
  local a, b = split(l)
  return merge(msort(a), msort(b))
end

-- sum of position * element, positions from 1
function weigh(l)
  local s, i = 0, 1
  while l ~= nil do
    s = (s + i * l[1]) % 1000003
    i = i + 1
    l = l[2]
  end
  return s
end

function length(l)
  local n = 0
  while l ~= nil do n = n + 1; l = l[2] end
  return n
end

function nth(n, l)
  while n > 0 and l ~= nil do n = n - 1; l = l[2] end
  if l == nil then return nil end
  return l[1]
end

function member(x, l)
  while l ~= nil do
    if l[1] == x then return l end
    l = l[2]
  end
  return nil
end

-- copy of a in front of b
function append(a, b)
  return append_rev(rev(a), b)
end

function one_round(n, seed)
  local l = make_random(n, seed)
  local s = msort(l)
  return (weigh(s)
          + length(s)
          + nth(n // 2, s)
          + length(member(nth(10, l), s))
          + weigh(rev(append(l, s)))) % 1000003
end

total = 0
total = (total * 31 + one_round(2000, 1)) % 1000003
total = (total * 31 + one_round(2000, 2)) % 1000003
total = (total * 31 + one_round(2000, 3)) % 1000003
total = (total * 31 + one_round(2000, 4)) % 1000003
total = (total * 31 + one_round(2000, 5)) % 1000003
total = (total * 31 + one_round(2000, 6)) % 1000003
total = (total * 31 + one_round(2000, 7)) % 1000003
total = (total * 31 + one_round(2000, 8)) % 1000003
total = (total * 31 + one_round(2000, 9)) % 1000003
total = (total * 31 + one_round(2000, 10)) % 1000003
total = (total * 31 + one_round(2000, 11)) % 1000003
total = (total * 31 + one_round(2000, 12)) % 1000003
total = (total * 31 + one_round(2000, 13)) % 1000003
total = (total * 31 + one_round(2000, 14)) % 1000003
total = (total * 31 + one_round(2000, 15)) % 1000003
total = (total * 31 + one_round(2000, 16)) % 1000003
total = (total * 31 + one_round(2000, 17)) % 1000003
total = (total * 31 + one_round(2000, 18)) % 1000003
total = (total * 31 + one_round(2000, 19)) % 1000003
total = (total * 31 + one_round(2000, 20)) % 1000003
total = (total * 31 + one_round(2000, 21)) % 1000003
total = (total * 31 + one_round(2000, 22)) % 1000003
total = (total * 31 + one_round(2000, 23)) % 1000003
total = (total * 31 + one_round(2000, 24)) % 1000003
total = (total * 31 + one_round(2000, 25)) % 1000003
print(total)
