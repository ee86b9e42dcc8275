-- world: the game engine played on the generated worlds, in Lua.  It does
-- what the VOSAS engine and its sentence matcher do: the longest sentence
-- pattern wins, every object of the tree is tested against each phrase,
-- every combination of matching objects is offered to the action's
-- condition, and the player is asked which object is meant.
--
-- usage: lua5.4 engine.lua world.lua < script.txt

local write = function(s) io.stdout:write(s) end
local ARTICLES = {a = true, an = true, the = true, of = true}

-- objects and classes: properties are fields, inherited through metatables

local function class(super, props)
  props.__index = props
  return setmetatable(props, super)
end

Obj = class(nil, {})
Thing = class(Obj, {portable = 0, holder = 0, surface = 0, npc = 0})
Room = class(Obj, {isroom = 1})
Item = class(Thing, {portable = 1})
Food = class(Item, {edible = 1})
Book = class(Item, {readable = 1})
Clothing = class(Item, {wearable = 1, worn = 0})
Key = class(Item, {opens = 1})
Box = class(Item, {holder = 1, isopen = 1, locked = 0})
Container = class(Thing, {holder = 1, isopen = 0, locked = 0})
Supporter = class(Thing, {surface = 1})
Person = class(Thing, {npc = 1})
Player = class(Thing, {})

local root = setmetatable({name = "megaverse***"}, Obj)

-- depth first: an object, then what it holds, then its next siblings
local function find_object(name, o)
  while o do
    if o.name == name then return o end
    local found = find_object(name, o.child)
    if found then return found end
    o = o.sibling
  end
  return nil
end

local function unlink(o)
  local p = o.parent
  if p.child == o then
    p.child = o.sibling
  else
    local c = p.child
    while c.sibling ~= o do c = c.sibling end
    c.sibling = o.sibling
  end
end

local function move(o, dest)
  unlink(o)
  o.parent = dest
  o.sibling = dest.child
  dest.child = o
end

local function destroy(o)
  unlink(o)
  o.parent, o.sibling = nil, nil
end

-- one object of the world: its parent is looked up by name
function O(name, parent, cls, props)
  local o = setmetatable(props, cls)
  o.name = name
  local p = parent and find_object(parent, root) or root
  o.parent = p
  o.sibling = p.child
  p.child = o
end

-- player sentences

local function read_sentence()
  write("\n> ")
  io.stdout:flush()
  local line = io.read("l")
  if line == nil then os.exit(0) end
  local words = {}
  local i, n = 1, #line
  while i <= n do
    local c = line:sub(i, i)
    if c:match("%s") then
      i = i + 1
    elseif c:match("[%w'%-\128-\255]") then
      local j = i
      while j <= n and line:sub(j, j):match("[%w'%-\128-\255]") do j = j + 1 end
      words[#words + 1] = line:sub(i, j - 1):lower()
      i = j
    else
      words[#words + 1] = c
      i = i + 1
    end
  end
  return words
end

local function is_integer(w)
  return w:match("^[+-]?%d+$") ~= nil
end

local function ends(s, e)
  return #s > #e and s:sub(-#e) == e
end

local function match_plurality(noun, word)
  if word == noun or word == noun .. "s" or word == noun .. "es" then return true end
  if ends(noun, "fe") and word == noun:sub(1, -3) .. "ves" then return true end
  if ends(noun, "us") and word == noun:sub(1, -3) .. "i" then return true end
  if ends(noun, "ex") and word == noun:sub(1, -3) .. "ices" then return true end
  return false
end

-- 1 for a noun of o, 2 for an adjective, 0 for neither
local function match_word(word, o)
  local nouns = o.nouns
  if nouns then
    for _, noun in ipairs(nouns) do
      if match_plurality(noun, word) then return 1 end
    end
  end
  local adjectives = o.adjectives
  if adjectives then
    for _, a in ipairs(adjectives) do
      if a == word then return 2 end
    end
  end
  return 0
end

-- actions and the matcher; a slot is the number of its role:
-- 1 actor, 2 subject, 3 instrument, 4 location

local actions = {}
local function action(name, patterns, condition, code)
  actions[#actions + 1] = {name = name, patterns = patterns, condition = condition, code = code}
end

local S, I, L = 2, 3, 4
local words = {}      -- the words of each role's phrase
local ptr = {}        -- the object of each role
local quant = {}      -- the quantity of each role, while conditions run

local function walk(pattern, sentence)
  local i, p, length, slots = 1, 1, 0, 0
  local n, m = #sentence, #pattern
  while true do
    if i > n then return p > m, length, slots end
    if p > m then return false end
    local e = pattern[p]
    if type(e) == "string" then
      if sentence[i] ~= e then return false end
      i, p, length = i + 1, p + 1, length + 1
    else
      length, slots = length + 1, slots + 1
      if p == m then return true, length, slots end
      local term = pattern[p + 1]
      local j = i + 1
      while j <= n and sentence[j] ~= term do j = j + 1 end
      if j > n then return false end
      i, p, length = j + 1, p + 2, length + 1
    end
  end
end

local function bind_slots(pattern, sentence)
  local i, p = 1, 1
  local n, m = #sentence, #pattern
  while i <= n and p <= m do
    local e = pattern[p]
    if type(e) == "string" then
      i, p = i + 1, p + 1
    elseif p == m then
      words[e] = table.move(sentence, i, n, 1, {})
      return
    else
      local j = i + 1
      while sentence[j] ~= pattern[p + 1] do j = j + 1 end
      words[e] = table.move(sentence, i, j - 1, 1, {})
      i, p = j + 1, p + 2
    end
  end
end

local chosen = nil
local found = {}      -- the candidates, in the order found

local object_search

local function bind_search(k)
  if k <= 4 then
    object_search(k, root)
  elseif chosen.condition() then
    found[#found + 1] = {ptr[1], ptr[2], ptr[3], ptr[4]}
  end
end

object_search = function(k, o)
  local phrase = words[k]
  if phrase == nil then
    bind_search(k + 1)
    return
  end
  while o do
    local q, nouns, rejected = nil, 0, false
    for _, w in ipairs(phrase) do
      if is_integer(w) or w == "all" then
        if q ~= nil and q ~= "all" then
          write('There are too many numbers in "' .. table.concat(phrase, " ") .. '".\n')
        else
          q = (w == "all") and w or tonumber(w)
        end
      elseif not ARTICLES[w] then
        local m = match_word(w, o)
        if m == 0 then rejected = true; break end
        if m == 1 then nouns = nouns + 1 end
      end
    end
    if not rejected and nouns >= 1 then
      ptr[k], quant[k] = o, q
      bind_search(k + 1)
      ptr[k], quant[k] = nil, nil
    end
    object_search(k, o.child)
    o = o.sibling
  end
end

local function object_vs_sentence(o, answer)
  local nouns = 0
  for _, w in ipairs(answer) do
    if not ARTICLES[w] then
      local m = match_word(w, o)
      if m == 1 then
        nouns = nouns + 1
      elseif m == 0 and not (is_integer(w) or w == "all") then
        return false
      end
    end
  end
  return nouns >= 1
end

local PrintObjectName

local function matcher(actor, sentence)
  for r = 1, 4 do words[r], ptr[r], quant[r] = nil, nil, nil end
  chosen = nil
  local best_len, best_slots, best_pattern = -1, 0, nil
  for _, act in ipairs(actions) do
    for _, pattern in ipairs(act.patterns) do
      local ok, length, slots = walk(pattern, sentence)
      if ok and (length > best_len or (length == best_len and slots < best_slots)) then
        chosen, best_pattern, best_len, best_slots = act, pattern, length, slots
      end
    end
  end
  if chosen == nil then
    write("no matching pattern found\n")
    return nil
  end
  bind_slots(best_pattern, sentence)
  ptr[1] = actor
  local act = chosen
  found = {}
  bind_search(1)
  local cands = {}      -- the last found first
  for k = #found, 1, -1 do cands[#cands + 1] = found[k] end
  found = {}
  if #cands == 0 then
    write("I'm not sure what you're referring to.\n")
    return nil
  end
  if #cands > 1 then
    for role = 1, 4 do
      if cands[1][role] ~= nil then
        local named = {}
        for idx, cand in ipairs(cands) do
          local o, seen = cand[role], false
          for later = idx + 1, #cands do
            if cands[later][role] == o then seen = true; break end
          end
          if not seen then named[#named + 1] = o end
        end
        local c = #named
        if c >= 2 then
          write("\nWhich do you mean, ")
          local rem = c
          for _, o in ipairs(named) do
            PrintObjectName(o)
            rem = rem - 1
            if rem == 1 then
              write(c > 2 and ", or " or " or ")
            elseif rem > 1 then
              write(", ")
            end
          end
          write("?\n")
          local answer = read_sentence()
          local pick = nil
          for _, cand in ipairs(cands) do
            if object_vs_sentence(cand[role], answer) then pick = cand[role]; break end
          end
          if pick == nil then return matcher(actor, answer) end
          local kept = {}
          for _, cand in ipairs(cands) do
            if cand[role] == pick then kept[#kept + 1] = cand end
          end
          cands = kept
        end
      end
    end
    if #cands ~= 1 then
      write("I'm still not sure what you are referring to.\n")
      return nil
    end
  end
  for r = 1, 4 do ptr[r] = cands[1][r] end
  return act.code()
end

local function parser(actor, sentence)
  write("\n")
  return matcher(actor, sentence)
end

-- the game

local player = nil
local score, turns, fails = 0, 0, 0

PrintObjectName = function(o) write("the " .. o.desc) end

local function bump(k, o)
  score = (score * 31 + k + (o and o.id or 0)) % 1000003
  return true
end

local function held(o) return o.parent == player end

local function reachable(p)
  local r = player.parent
  if p == r then return true end
  if p == player then return true end
  if p.holder == 1 and p.isopen == 1 then
    return p.parent == r or p.parent == player
  end
  if p.surface == 1 then return p.parent == r end
  return false
end

local function visible(o) return reachable(o.parent) end

local function list_contents(o)
  local c, n = o.child, 0
  while c do
    if c ~= player then
      write("You see ")
      PrintObjectName(c)
      write(".\n")
      score = (score * 7 + c.id) % 1000003
      n = n + 1
    end
    c = c.sibling
  end
  return n
end

local function look_room()
  write("You are in " .. player.parent.desc .. ".\n")
  list_contents(player.parent)
end

local function go(direction)
  local there = player.parent[direction]
  if there then
    move(player, find_object(there, root))
    look_room()
    return bump(13, player.parent)
  end
  write("You can't go that way.\n")
  return bump(14, nil)
end

local T = function() return true end

action("look", {{"look"}, {"l"}}, T,
  function() look_room(); return bump(1, nil) end)

action("examine", {{"examine", S}, {"x", S}, {"look", "at", S}},
  function() return visible(ptr[S]) end,
  function()
    write("You see nothing special about ")
    PrintObjectName(ptr[S])
    write(".\n")
    return bump(2, ptr[S])
  end)

action("take", {{"take", S}, {"get", S}, {"pick", "up", S}},
  function() return visible(ptr[S]) and ptr[S].portable == 1 and not held(ptr[S]) end,
  function() move(ptr[S], player); write("Taken.\n"); return bump(3, ptr[S]) end)

action("drop", {{"drop", S}, {"put", "down", S}},
  function() return held(ptr[S]) end,
  function() move(ptr[S], player.parent); write("Dropped.\n"); return bump(4, ptr[S]) end)

action("put-in", {{"put", S, "in", L}, {"put", S, "into", L}, {"insert", S, "into", L}},
  function()
    return held(ptr[S]) and visible(ptr[L]) and ptr[L].holder == 1
      and ptr[L].isopen == 1 and ptr[S] ~= ptr[L]
  end,
  function()
    move(ptr[S], ptr[L])
    write("You put ")
    PrintObjectName(ptr[S])
    write(" in ")
    PrintObjectName(ptr[L])
    write(".\n")
    bump(5, ptr[S])
    return bump(50, ptr[L])
  end)

action("put-on", {{"put", S, "on", L}},
  function() return held(ptr[S]) and visible(ptr[L]) and ptr[L].surface == 1 end,
  function()
    move(ptr[S], ptr[L])
    write("Done.\n")
    bump(6, ptr[S])
    return bump(60, ptr[L])
  end)

action("look-in", {{"look", "in", S}, {"search", S}},
  function() return visible(ptr[S]) and (ptr[S].holder == 1 or ptr[S].surface == 1) end,
  function()
    local s = ptr[S]
    if s.holder == 1 and s.isopen == 0 then
      write("It is closed.\n")
      return bump(70, s)
    end
    list_contents(s)
    return bump(7, s)
  end)

action("open", {{"open", S}},
  function() return visible(ptr[S]) and ptr[S].holder == 1 and ptr[S].isopen == 0 end,
  function()
    local s = ptr[S]
    if s.locked == 1 then
      write("It is locked.\n")
      return bump(80, s)
    end
    s.isopen = 1
    write("Opened.\n")
    return bump(8, s)
  end)

action("close", {{"close", S}, {"shut", S}},
  function() return visible(ptr[S]) and ptr[S].holder == 1 and ptr[S].isopen == 1 end,
  function() ptr[S].isopen = 0; write("Closed.\n"); return bump(9, ptr[S]) end)

action("give", {{"give", S, "to", L}, {"offer", S, "to", L}},
  function() return held(ptr[S]) and visible(ptr[L]) and ptr[L].npc == 1 end,
  function()
    move(ptr[S], ptr[L])
    PrintObjectName(ptr[L])
    write(" accepts ")
    PrintObjectName(ptr[S])
    write(".\n")
    bump(10, ptr[S])
    return bump(100, ptr[L])
  end)

action("show", {{"show", S, "to", L}},
  function() return held(ptr[S]) and visible(ptr[L]) and ptr[L].npc == 1 end,
  function()
    PrintObjectName(ptr[L])
    write(" is not impressed.\n")
    bump(11, ptr[S])
    return bump(110, ptr[L])
  end)

action("inventory", {{"inventory"}, {"i"}, {"take", "inventory"}}, T,
  function()
    if list_contents(player) == 0 then write("You carry nothing.\n") end
    return bump(12, nil)
  end)

action("north", {{"go", "north"}, {"north"}, {"n"}}, T, function() return go("north") end)
action("south", {{"go", "south"}, {"south"}, {"s"}}, T, function() return go("south") end)

action("peruse", {{"read", S}},
  function() return visible(ptr[S]) and ptr[S].readable end,
  function() write("It reads: " .. ptr[S].text .. ".\n"); return bump(15, ptr[S]) end)

action("eat", {{"eat", S}},
  function() return held(ptr[S]) and ptr[S].edible end,
  function()
    write("Eaten.\n")
    bump(16, ptr[S])
    destroy(ptr[S])
    return bump(16, nil)
  end)

action("wear", {{"wear", S}, {"put", "on", S}},
  function() return held(ptr[S]) and ptr[S].wearable and ptr[S].worn == 0 end,
  function() ptr[S].worn = 1; write("You put it on.\n"); return bump(17, ptr[S]) end)

action("remove", {{"remove", S}, {"take", "off", S}},
  function() return held(ptr[S]) and ptr[S].wearable and ptr[S].worn == 1 end,
  function() ptr[S].worn = 0; write("You take it off.\n"); return bump(18, ptr[S]) end)

action("unlock", {{"unlock", S, "with", I}},
  function()
    return visible(ptr[S]) and ptr[S].locked == 1 and held(ptr[I])
      and ptr[S].keyid == ptr[I].id
  end,
  function() ptr[S].locked = 0; write("Unlocked.\n"); return bump(19, ptr[S]) end)

action("lock", {{"lock", S, "with", I}},
  function()
    return visible(ptr[S]) and ptr[S].holder == 1 and ptr[S].locked == 0
      and ptr[S].isopen == 0 and held(ptr[I]) and ptr[S].keyid == ptr[I].id
  end,
  function() ptr[S].locked = 1; write("Locked.\n"); return bump(20, ptr[S]) end)

action("wait", {{"wait"}, {"z"}}, T,
  function() write("Time passes.\n"); return bump(21, nil) end)

action("score", {{"score"}}, T,
  function() write(((score + turns * 1000 + fails) % 1000003) .. "\n"); return true end)

local function turn()
  if parser(player, read_sentence()) then
    turns = turns + 1
  else
    fails = fails + 1
  end
end

dofile(arg[1])
player = find_object("player", root)
while true do turn() end
