-- daemons: daemon cycles.  Twenty worker daemons, each owned by an object
-- whose field it reads, keep their state in their own frame and allocate
-- a little every turn; a last daemon ends the game after 30000 cycles.

-- a daemon is {proc, owner, frame}
daemons = {}
done = false
function spawn(owner, proc, ...)
  daemons[#daemons + 1] = {proc, owner, {...}}
end

total = 0
trail = nil

function worker(self, frame)
  local acc, count = frame[1], frame[2]
  acc = (acc * 31 + self.rate + count) % 1000003
  count = count + 1
  total = (total + acc) % 1000003
  trail = {acc, count}
  frame[1], frame[2] = acc, count
end

function master(self, frame)
  frame[1] = frame[1] + 1
  if frame[1] >= 30000 then
    print(total)
    done = true
  end
end

function game_loop()
  while not done do
    for _, d in ipairs(daemons) do
      d[1](d[2], d[3])
      if done then break end
    end
  end
end

c1 = {rate = 2}
c2 = {rate = 3}
c3 = {rate = 4}
c4 = {rate = 5}
c5 = {rate = 1}
c6 = {rate = 2}
c7 = {rate = 3}
c8 = {rate = 4}
c9 = {rate = 5}
c10 = {rate = 1}
c11 = {rate = 2}
c12 = {rate = 3}
c13 = {rate = 4}
c14 = {rate = 5}
c15 = {rate = 1}
c16 = {rate = 2}
c17 = {rate = 3}
c18 = {rate = 4}
c19 = {rate = 5}
c20 = {rate = 1}
spawn(c1, worker, 1, 0)
spawn(c2, worker, 2, 0)
spawn(c3, worker, 3, 0)
spawn(c4, worker, 4, 0)
spawn(c5, worker, 5, 0)
spawn(c6, worker, 6, 0)
spawn(c7, worker, 7, 0)
spawn(c8, worker, 8, 0)
spawn(c9, worker, 9, 0)
spawn(c10, worker, 10, 0)
spawn(c11, worker, 11, 0)
spawn(c12, worker, 12, 0)
spawn(c13, worker, 13, 0)
spawn(c14, worker, 14, 0)
spawn(c15, worker, 15, 0)
spawn(c16, worker, 16, 0)
spawn(c17, worker, 17, 0)
spawn(c18, worker, 18, 0)
spawn(c19, worker, 19, 0)
spawn(c20, worker, 20, 0)
spawn(nil, master, 0)
game_loop()
