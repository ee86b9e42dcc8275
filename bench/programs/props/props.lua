-- props: property and method lookups through a chain of classes, each
-- class a metatable whose __index is the class itself.

Thing = {name = "thing", weight = 1, size = 2, nouns = {"thing"}}
Thing.__index = Thing
function Thing.describe(self) return self.weight + self.size end

Item = setmetatable({name = "item", super = Thing, value = 3, portable = 1}, Thing)
Item.__index = Item
function Item.worth(self) return self.value * self:describe() end

Container = setmetatable({name = "container", super = Item, capacity = 10}, Item)
Container.__index = Container
function Container.room_left(self) return self.capacity - self.weight end

Chest = setmetatable({name = "chest", super = Container, locked = 1}, Container)
Chest.__index = Chest
function Chest.unlock(self, k) self.locked = 0; return k + self:room_left() end

function subclassof(o, name)
  local c = getmetatable(o)
  while c do
    if c.name == name then return true end
    c = c.super
  end
  return false
end

-- the shelf's objects, newest first
shelf = nil
function put_on_shelf(class, props)
  local o = setmetatable(props, class)
  o.sibling = shelf
  shelf = o
end
put_on_shelf(Item, {id = 1})
put_on_shelf(Container, {id = 2})
put_on_shelf(Chest, {id = 3, weight = 4})
put_on_shelf(Thing, {id = 4})
put_on_shelf(Item, {id = 5, value = 3})
put_on_shelf(Container, {id = 6, weight = 7})
put_on_shelf(Chest, {id = 7})
put_on_shelf(Thing, {id = 8})
put_on_shelf(Item, {id = 9, weight = 3})
put_on_shelf(Container, {id = 10, value = 4})
put_on_shelf(Chest, {id = 11})
put_on_shelf(Thing, {id = 12, weight = 6})
put_on_shelf(Item, {id = 13})
put_on_shelf(Container, {id = 14})
put_on_shelf(Chest, {id = 15, weight = 2, value = 5})
put_on_shelf(Thing, {id = 16})
put_on_shelf(Item, {id = 17})
put_on_shelf(Container, {id = 18, weight = 5})
put_on_shelf(Chest, {id = 19})
put_on_shelf(Thing, {id = 20})
put_on_shelf(Item, {id = 21, weight = 1})
put_on_shelf(Container, {id = 22})
put_on_shelf(Chest, {id = 23})
put_on_shelf(Thing, {id = 24, weight = 4})

function probe(o, k)
  local s = o.weight + o.size + o.id
  if o.value ~= nil then s = s + o:worth() end
  if o.capacity ~= nil then s = s + o:room_left() end
  if subclassof(o, "chest") then s = s + o:unlock(k) end
  if o.locked ~= nil then o.locked = k end
  o.visits = (o.visits or 0) + 1
  return (s + o.visits) % 1000003
end

function sweep(k)
  local o, s = shelf, 0
  while o do
    s = (s * 3 + probe(o, k)) % 1000003
    o = o.sibling
  end
  return s
end

function sweeps(n, k)
  local s = 0
  while n ~= 0 do
    s = (s * 7 + sweep(k)) % 1000003
    k = k + 1
    n = n - 1
  end
  return s
end

total = 0
total = (total * 31 + sweeps(100, 0)) % 1000003
total = (total * 31 + sweeps(100, 100)) % 1000003
total = (total * 31 + sweeps(100, 200)) % 1000003
total = (total * 31 + sweeps(100, 300)) % 1000003
total = (total * 31 + sweeps(100, 400)) % 1000003
total = (total * 31 + sweeps(100, 500)) % 1000003
total = (total * 31 + sweeps(100, 600)) % 1000003
total = (total * 31 + sweeps(100, 700)) % 1000003
total = (total * 31 + sweeps(100, 800)) % 1000003
total = (total * 31 + sweeps(100, 900)) % 1000003
total = (total * 31 + sweeps(100, 1000)) % 1000003
total = (total * 31 + sweeps(100, 1100)) % 1000003
total = (total * 31 + sweeps(100, 1200)) % 1000003
total = (total * 31 + sweeps(100, 1300)) % 1000003
total = (total * 31 + sweeps(100, 1400)) % 1000003
total = (total * 31 + sweeps(100, 1500)) % 1000003
total = (total * 31 + sweeps(100, 1600)) % 1000003
total = (total * 31 + sweeps(100, 1700)) % 1000003
total = (total * 31 + sweeps(100, 1800)) % 1000003
total = (total * 31 + sweeps(100, 1900)) % 1000003
total = (total * 31 + sweeps(100, 2000)) % 1000003
total = (total * 31 + sweeps(100, 2100)) % 1000003
total = (total * 31 + sweeps(100, 2200)) % 1000003
total = (total * 31 + sweeps(100, 2300)) % 1000003
total = (total * 31 + sweeps(100, 2400)) % 1000003
total = (total * 31 + sweeps(100, 2500)) % 1000003
total = (total * 31 + sweeps(100, 2600)) % 1000003
total = (total * 31 + sweeps(100, 2700)) % 1000003
total = (total * 31 + sweeps(100, 2800)) % 1000003
total = (total * 31 + sweeps(100, 2900)) % 1000003
total = (total * 31 + sweeps(100, 3000)) % 1000003
total = (total * 31 + sweeps(100, 3100)) % 1000003
total = (total * 31 + sweeps(100, 3200)) % 1000003
total = (total * 31 + sweeps(100, 3300)) % 1000003
total = (total * 31 + sweeps(100, 3400)) % 1000003
total = (total * 31 + sweeps(100, 3500)) % 1000003
total = (total * 31 + sweeps(100, 3600)) % 1000003
total = (total * 31 + sweeps(100, 3700)) % 1000003
total = (total * 31 + sweeps(100, 3800)) % 1000003
total = (total * 31 + sweeps(100, 3900)) % 1000003
print(total)
