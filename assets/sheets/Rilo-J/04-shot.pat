# The hero's shot: a glowing pellet. The game never mirrors it, so it is symmetric.
size 16 8
legend
  . clear
  k 010       # dark red rim
  o 370       # orange glow
  y 771       # yellow
  w 773       # white core
pixels
.....kkkkkk.....
...kkooooookk...
..kooyyyyyyook..
.kooywwwwwwyook.
.kooywwwwwwyook.
..kooyyyyyyook..
...kkooooookk...
.....kkkkkk.....
