# daemons: daemon cycles.  Twenty worker daemons, each owned by an object
# whose attribute it reads, keep their state in their own frame and
# allocate a little every turn; a last daemon ends the game after 30000 cycles.

class Thing:
    def __init__(self, **props):
        self.__dict__.update(props)

# a daemon is [procedure, owner, frame]
daemons = []
done = False
def spawn(owner, proc, *args):
    daemons.append([proc, owner, list(args)])

total = 0
trail = None

def worker(self, frame):
    global total, trail
    acc, count = frame
    acc = (acc * 31 + self.rate + count) % 1000003
    count += 1
    total = (total + acc) % 1000003
    trail = [acc, count]
    frame[0], frame[1] = acc, count

def master(self, frame):
    global done
    frame[0] += 1
    if frame[0] >= 30000:
        print(total)
        done = True

def game_loop():
    while not done:
        for d in daemons:
            d[0](d[1], d[2])
            if done:
                break

c1 = Thing(rate=2)
c2 = Thing(rate=3)
c3 = Thing(rate=4)
c4 = Thing(rate=5)
c5 = Thing(rate=1)
c6 = Thing(rate=2)
c7 = Thing(rate=3)
c8 = Thing(rate=4)
c9 = Thing(rate=5)
c10 = Thing(rate=1)
c11 = Thing(rate=2)
c12 = Thing(rate=3)
c13 = Thing(rate=4)
c14 = Thing(rate=5)
c15 = Thing(rate=1)
c16 = Thing(rate=2)
c17 = Thing(rate=3)
c18 = Thing(rate=4)
c19 = Thing(rate=5)
c20 = Thing(rate=1)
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
spawn(None, master, 0)
game_loop()
