// korpel-mcp as an MCP client sees it: the official TypeScript SDK's Client
// over the stdio transport. Run by run_client_test.sh.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const server = process.env.KORPEL_MCP;
const examples = process.env.KORPEL_EXAMPLES_DIR;
const dir = mkdtempSync(join(tmpdir(), "korpel-mcp-"));
let client;

// The tools the issue names, in the server's order.
const kTools = ["open", "listing", "item", "references", "labels", "routines", "rename", "comment", "note", "mark",
                "operand", "undo", "redo",
                "save_project", "export_source", "run", "unpack", "picture"];

const call = (name, args = {}) => client.callTool({ name, arguments: args });
const text = (result) => result.content.filter((c) => c.type === "text").map((c) => c.text).join("\n");
async function ok(name, args) {
  const result = await call(name, args);
  assert.equal(result.isError, false, `${name}: ${text(result)}`);
  return text(result);
}
async function fault(name, args, words) {
  const result = await call(name, args);
  assert.equal(result.isError, true, `${name} should fail: ${text(result)}`);
  assert.match(text(result), words);
}

before(async () => {
  copyFileSync(join(examples, "hello-irq.prg"), join(dir, "hello.prg"));
  client = new Client({ name: "korpel-test", version: "1.0.0" });
  await client.connect(new StdioClientTransport({ command: server, args: [], cwd: dir, stderr: "inherit" }));
});

after(async () => {
  await client?.close();
  rmSync(dir, { recursive: true, force: true });
});

test("initializes (the SDK takes the version it negotiates) and lists its tools with their schemas", async () => {
  assert.equal(client.getServerVersion().name, "korpel-mcp");
  assert.ok(client.getServerCapabilities().tools);
  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name), kTools);
  for (const tool of tools) {
    assert.equal(tool.inputSchema.type, "object", tool.name);
    assert.equal(tool.inputSchema.additionalProperties, false, tool.name);
  }
  const mark = tools.find((t) => t.name === "mark");
  assert.deepEqual(mark.inputSchema.required, ["range", "kind"]);
  assert.ok(mark.inputSchema.properties.kind.enum.includes("sprites-mc"));
  await client.ping();
});

test("refuses what it cannot do, each as a tool error, and stays up", async () => {
  await fault("listing", {}, /none is open: call open first/);
  await fault("open", { path: "missing.prg" }, /missing\.prg: .*No such file or directory/);
  await fault("open", {}, /open needs the argument path/);
  await fault("open", { path: 7 }, /the argument path of open is a string/);
  await fault("open", { path: "hello.prg", colour: "red" }, /open takes no argument "colour"/);
  await fault("open", { path: "-" }, /standard input carries the protocol/);
  // An unknown tool is a protocol error, as MCP has it.
  await assert.rejects(call("frobnicate"), (e) => e.code === -32602 && /Unknown tool: frobnicate/.test(e.message));
  await client.ping();
});

test("opens a program, reads its listing and an item", async () => {
  assert.match(await ok("open", { path: "hello.prg" }), /hello\.prg \(prg, c64\): \$0801-\$083A, 58 bytes, entry \$080D/);
  const listing = await ok("listing", { from: "$080D", to: "$0814" });
  assert.match(listing, /^080D  A2 00          LDX #\$00$/m);
  assert.match(listing, /^L_080F:$/m);
  const item = JSON.parse(await ok("item", { address: "L_080F" }));
  assert.deepEqual(item, { address: 0x080F, offset: 14, bytes: "BD2D08", kind: "instruction", text: "LDA L_082D,X",
                           label: "L_080F", comment: null, references: [0x082D] });
  assert.match(await ok("labels", { filter: "chr" }), /^\$FFD2  CHROUT/m);
  // Who refers: both halves of the handler's address, a byte inside a
  // line's bytes for the whole line, a name outside the program.
  assert.equal(await ok("references", { address: "$0827" }),
               "2 lines refer to the line at $0827 (L_0827):\n$081B  LDA #<L_0827\n$0820  LDA #>L_0827\n");
  assert.match(await ok("references", { address: "$0830" }), /the line at \$082D \(L_082D\):\n\$080F  L_080F: LDA L_082D,X\n/);
  assert.match(await ok("references", { address: "CHROUT" }), /^1 line refers to \$FFD2:\n\$0814  JSR CHROUT\n$/);
  assert.match(await ok("references", { address: "$0812" }), /Nothing in the listing refers to the line at \$0812/);
  // The entry runs from $080D to its RTS at $0826, the handler is INC and JMP.
  assert.equal(await ok("routines"), "2 routines (address, label, length, callers, why):\n" +
               "$080D  -  26 bytes  0 JSRs  entry\n$0827  L_0827  6 bytes  0 JSRs  handler\n");
  await fault("item", { address: "$C000" }, /\$C000 lies outside the program's body: \$0801-\$083A/);
  await fault("item", { address: "nowhere" }, /"nowhere" is neither an address/);
});

test("renames, comments, notes and marks, with undo and redo", async () => {
  assert.match(await ok("rename", { address: "$080F", name: "print_loop" }), /\$080F  print_loop: LDA L_082D,X/);
  await fault("rename", { address: "$0827", name: "9bad" }, /the name "9bad" starts with a digit/);
  await fault("rename", { address: "$0827", name: "PRINT_LOOP" }, /is given to \$080F already/);
  assert.match(await ok("comment", { address: "print_loop", text: "next character" }), /; next character/);
  await fault("comment", { address: "$0810", text: "x" }, /\$0810 lies inside LDA \$082D,X at \$080F: give \$080F/);
  // In data a comment may start anywhere: the line splits there.
  assert.match(await ok("comment", { address: "$0834", text: "world" }), /^\$0834  !pet "world"  ; world$/m);
  await ok("note", { address: "$080D", text: "Prints the greeting,\nthen sets up the interrupt." });
  assert.match(await ok("listing", { from: "$080D", to: "$080D" }), /^; Prints the greeting,\n; then sets up the interrupt\.\n080D/m);
  await ok("mark", { range: "$0839-$083A", kind: "words" });
  assert.match(await ok("listing", { from: "$0839", to: "$083A" }), /!word/);
  await ok("undo");
  assert.doesNotMatch(await ok("listing", { from: "$0839", to: "$083A" }), /!word/);
  await ok("redo");
  assert.match(await ok("listing", { from: "$0839", to: "$083A" }), /!word/);
  await ok("undo");
  await fault("redo", { times: 2 }, /redo takes no argument "times": it takes none/);
  await fault("mark", { range: "$0839-$0900", kind: "data" }, /\$0900 lies outside the program's body/);
  await fault("mark", { range: "$0839", kind: "bogus" }, /is one of code, data, text, screen, words/);
  // $27, the low byte of the handler's address, in binary; a form that is
  // not the operand's value, an instruction without one.
  assert.match(await ok("operand", { address: "$081B", form: "binary" }), /^\$081B  LDA #%00100111$/m);
  await fault("operand", { address: "$0827", form: "WHITE" }, /the operand keeps its form: WHITE is \$01/);
  await fault("operand", { address: "$0817", form: "hex" }, /INX at \$0817 has no operand/);
  await fault("operand", { address: "$0810", form: "hex" }, /\$0810 starts no instruction/);
  await ok("undo");
  assert.match(await ok("listing", { from: "$081B", to: "$081B" }), /LDA #<L_0827$/m);
  // The greeting's table written as the handler's label plus 6: the handler
  // is referred to by the name, in the tool and in the line's data.
  assert.match(await ok("operand", { address: "$080F", form: "L_0827+6" }), /^\$080F  print_loop: LDA L_0827\+6,X  ; next character$/m);
  assert.match(await ok("references", { address: "$0827" }), /^3 lines refer to the line at \$0827 \(L_0827\):\n\$080F  print_loop: LDA L_0827\+6,X  ; next character\n/);
  assert.deepEqual(JSON.parse(await ok("item", { address: "$080F" })).references, [0x0827, 0x082D]);
  await ok("undo");
  assert.match(await ok("references", { address: "$0827" }), /^2 lines refer/);
});

test("saves the project, never over the program, and opens it again", async () => {
  await fault("save_project", { path: "hello.prg" }, /a project file's name ends in \.korpel/);
  await fault("save_project", { path: "no/such/dir/hello.korpel" }, /No such file or directory; the file on the disk is as it was/);
  const before = readFileSync(join(dir, "hello.prg"));
  await ok("save_project", { path: "hello.korpel" });
  assert.deepEqual(readFileSync(join(dir, "hello.prg")), before);
  const project = readFileSync(join(dir, "hello.korpel"), "utf8");
  assert.match(project, /^program hello\.prg$/m);
  assert.match(project, /^label \$080F print_loop$/m);
  assert.match(project, /^comment \$080F next character$/m);
  assert.match(project, /^comment \$0834 world$/m);
  assert.match(await ok("open", { path: "hello.korpel" }), /The project hello\.korpel holds 0 marks, 1 name, 2 comments, 2 lines of notes/);
  assert.match(await ok("listing", { from: "$080F", to: "$080F" }), /print_loop:/);
});

test("exports source that a real assembler turns back into the program's bytes", async (t) => {
  await fault("export_source", { dialect: "acme", path: "hello.prg" }, /was read from this file, and saving here would destroy it/);
  await fault("export_source", { dialect: "masm", path: "x.asm" }, /is one of acme, 64tass, ca65, dasm/);
  const first = await ok("export_source", { dialect: "acme", path: "hello.asm" });
  assert.match(first, /; acme --format cbm -o PROGRAM SOURCE/);
  assert.match(readFileSync(join(dir, "hello.asm"), "utf8"), /^print_loop:/m);
  if (spawnSync("acme", ["--version"]).error) return t.skip("acme is not installed");
  execFileSync("acme", ["--format", "cbm", "-o", "again.prg", "hello.asm"], { cwd: dir });
  assert.deepEqual(readFileSync(join(dir, "again.prg")), readFileSync(join(dir, "hello.prg")));
});

test("runs the program and draws its bytes as a PNG image", async () => {
  assert.match(await ok("run", { cycles: 2000000 }), /^stopped at \$[0-9A-F]{4} after [0-9,]+ cycles/);
  await fault("run", { cycles: 0 }, /the argument cycles of run is a number from 1 to/);
  await fault("unpack", {}, /not packed/);
  const picture = await call("picture", { mode: "chars", from: "$0801", count: 4, columns: 2 });
  assert.equal(picture.isError, false, text(picture));
  const image = picture.content.find((c) => c.type === "image");
  assert.equal(image.mimeType, "image/png");
  const png = Buffer.from(image.data, "base64");
  assert.deepEqual([...png.subarray(1, 4)], [0x50, 0x4E, 0x47]);  // "PNG"
  // IHDR: two characters of 8 x 8 a row, two rows, each pixel 2 x 2.
  assert.equal(png.readUInt32BE(16), 2 * 8 * 2);
  assert.equal(png.readUInt32BE(20), 2 * 8 * 2);
  await fault("picture", { mode: "bitmap", from: "$0801", count: 2 }, /count and columns do not apply/);
});
